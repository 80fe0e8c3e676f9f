#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect RectLayout::resolve(const Rect& parent, const RectSpec& layout, float scale) {
    float ax0 = parent.x + layout.anchorMin.x * parent.w;
    float ax1 = parent.x + layout.anchorMax.x * parent.w;
    float ay0 = parent.y + layout.anchorMin.y * parent.h;
    float ay1 = parent.y + layout.anchorMax.y * parent.h;
    float w = (ax1 - ax0) + layout.sizeDelta.x * scale;
    float h = (ay1 - ay0) + layout.sizeDelta.y * scale;
    // The pivot sits at the same fraction of the anchor span, moved by the offset.
    float px = ax0 + layout.pivot.x * (ax1 - ax0) + layout.anchoredPosition.x * scale;
    float py = ay0 + layout.pivot.y * (ay1 - ay0) + layout.anchoredPosition.y * scale;
    return {px - layout.pivot.x * w, py - layout.pivot.y * h, w, h};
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
