/*
 * Checks the count before the time; a refusal keeps the count, so a request held back for time
 * alone needs no fresh round of requests.
 */
#include "engine/ads/AdPacing.h"

namespace engine {

bool AdPacing::request(double now) {
    ++requestsSinceShown_;
    if (requestsSinceShown_ < everyRequests) return false;
    if (shownOnce_ && now - lastShown_ < minSeconds) return false;
    requestsSinceShown_ = 0;
    lastShown_ = now;
    shownOnce_ = true;
    return true;
}

void AdPacing::reset() {
    requestsSinceShown_ = 0;
    lastShown_ = 0;
    shownOnce_ = false;
}

} // namespace engine
