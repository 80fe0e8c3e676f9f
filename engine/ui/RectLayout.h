#pragma once

#include "engine/math/Vec2.h"
#include "engine/render/Rect.h"

namespace engine {

// Placement of one UI rectangle inside its parent. All UI coordinates use the
// screen's convention: (0, 0) is the top-left corner and y grows downwards.
// Anchors are fractions of the parent rectangle; the pivot is a fraction of the
// element's own rectangle. Offsets and sizes are in reference-resolution units.
struct RectPlacement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;    // pivot offset from its anchor reference point
    Vec2 sizeDelta{100, 100}; // size beyond the anchor span
};

// Pure layout maths, shared by drawing and pointer routing.
class RectLayout {
public:
    // The pixel rectangle of an element whose parent covers `parent` pixels, with
    // `scale` pixels per reference unit.
    static Rect resolve(const Rect& parent, const RectPlacement& placement, float scale);
    // Pixels per reference unit for a canvas scaled with the screen size: the
    // width and height ratios blended geometrically, match 0 = width, 1 = height.
    static float canvasScale(Vec2 screenPixels, Vec2 referenceResolution, float matchWidthOrHeight);
};

} // namespace engine
