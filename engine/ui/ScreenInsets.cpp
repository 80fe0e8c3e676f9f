/*
 * Scales the two strips to screen pixels, the top one first: on 1080 pixels, 800 and 500 become
 * 800 and 280.
 */
#include "engine/ui/ScreenInsets.h"

#include "engine/ui/RectLayout.h"

#include <algorithm>

namespace engine {

void ScreenInsets::pixels(Vec2 screenPixels, float& topPixels, float& bottomPixels) const {
    const float scale = RectLayout::canvasScale(screenPixels, referenceResolution, matchWidthOrHeight);
    topPixels = std::clamp(top * scale, 0.0f, screenPixels.y);
    bottomPixels = std::clamp(bottom * scale, 0.0f, screenPixels.y - topPixels);
}

} // namespace engine
