#pragma once

#include "engine/core/Component.h"

namespace engine {

class TypeRegistry;

// Fades and gates a whole branch of the UI: its alpha multiplies the alpha of
// everything below it; while it blocks raycasts it swallows pointer input.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
