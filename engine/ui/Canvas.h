#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"

#include <cstdint>

namespace engine {

class TypeRegistry;

// Root of a UI tree. It covers the whole screen and scales its contents with
// the screen size, so a screen laid out at the reference resolution looks the
// same at any window size. Canvases with a higher sort order draw on top and
// receive the pointer first. A canvas below another canvas is an ordinary element.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    int32_t sortOrder = 0;
    // Laid out over the whole screen, the ScreenInsets' strips included (the banner
    // ads' own canvas); set by code.
    bool overInsets = false;

    float scaleFor(Vec2 screenPixels) const;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
