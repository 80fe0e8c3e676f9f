#pragma once

#include "engine/math/Vec2.h"

namespace engine {

class Engine;

// Strips along the top and bottom edges of the screen that something drawn over the
// whole game (a banner ad) keeps for itself: every canvas but the ones marked
// `overInsets` is laid out in the screen between them, so no button lies under the
// strip. Heights are in the units of a canvas with the given reference resolution
// and match, so they scale with the screen as that canvas does.
class ScreenInsets {
public:
    explicit ScreenInsets(Engine&) {}

    float top = 0;
    float bottom = 0;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;

    // The strips in pixels on a screen `screenPixels` large; never more than the screen holds.
    void pixels(Vec2 screenPixels, float& topPixels, float& bottomPixels) const;
};

} // namespace engine
