/*
 * Works out how strongly a clip counts at a given moment.
 */
#include "engine/timeline/TimelineClip.h"

#include <algorithm>

namespace engine {

float ClipTiming::weightAt(float time) const {
    if (time < start || time >= end()) return 0;
    float weight = 1;
    if (easeIn > 0) weight = std::min(weight, (time - start) / easeIn);
    // With end 6 and easeOut 2, time 5 gives 0.5.
    if (easeOut > 0) weight = std::min(weight, (end() - time) / easeOut);
    return std::clamp(weight, 0.0f, 1.0f);
}

} // namespace engine
