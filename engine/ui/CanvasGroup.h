#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;
class TypeRegistry;

// Fades and gates a whole branch of the UI: its alpha multiplies the alpha of
// everything below it; while it blocks raycasts it swallows pointer input; while
// it is not interactable the controls below it ignore the pointer.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The combined effect of every enabled group on `object` and its parents.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect effectOn(const GameObject& object);

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
