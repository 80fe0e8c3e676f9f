/*
 * Holds the full-stretch preset for a UI element's placement and registers the placement fields by
 * name.
 */
#include "engine/ui/RectTransform.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

// With anchors on the parent's corners and no extra size, RectLayout::resolve returns the parent's
// rectangle for any pivot, so pivot is left alone.
void RectTransform::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::registerType(TypeRegistry& registry) {
    registry.add<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

} // namespace engine
