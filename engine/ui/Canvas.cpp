/*
 * Exposes the canvas settings to reflection and leaves the scale calculation to RectLayout, which
 * weighs the screen size against the reference resolution by matchWidthOrHeight.
 */
#include "engine/ui/Canvas.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/RectLayout.h"

namespace engine {

float Canvas::scaleFor(Vec2 screenPixels) const {
    return RectLayout::canvasScale(screenPixels, referenceResolution, matchWidthOrHeight);
}

void Canvas::registerType(TypeRegistry& registry) {
    registry.add<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder);
}

} // namespace engine
