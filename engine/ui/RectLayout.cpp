#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect RectLayout::resolve(const Rect& parent, const RectPlacement& placement, float scale) {
    float ax0 = parent.x + placement.anchorMin.x * parent.w;
    float ax1 = parent.x + placement.anchorMax.x * parent.w;
    float ay0 = parent.y + placement.anchorMin.y * parent.h;
    float ay1 = parent.y + placement.anchorMax.y * parent.h;
    float w = (ax1 - ax0) + placement.sizeDelta.x * scale;
    float h = (ay1 - ay0) + placement.sizeDelta.y * scale;
    // The pivot sits at the same fraction of the anchor span, moved by the offset.
    float px = ax0 + placement.pivot.x * (ax1 - ax0) + placement.anchoredPosition.x * scale;
    float py = ay0 + placement.pivot.y * (ay1 - ay0) + placement.anchoredPosition.y * scale;
    return {px - placement.pivot.x * w, py - placement.pivot.y * h, w, h};
}

float RectLayout::canvasScale(Vec2 screenPixels, Vec2 referenceResolution, float matchWidthOrHeight) {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenPixels.x <= 0 ||
        screenPixels.y <= 0)
        return 1.0f;
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps the result symmetric: a screen twice as wide
    // and half as high as the reference gives scale 1 at match 0.5.
    float logW = std::log2(screenPixels.x / referenceResolution.x);
    float logH = std::log2(screenPixels.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

} // namespace engine
