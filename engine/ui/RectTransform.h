#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class TypeRegistry;

// Where a UI element sits inside its parent element (see RectPlacement). An object
// without one covers its parent's rectangle.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    RectPlacement placement() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }
    // Makes the element cover its parent exactly.
    void stretchToParent();

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
