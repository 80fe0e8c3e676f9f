/*
 * Works out how the groups on an object and its ancestors act on it, walking up to the root.
 * Alphas multiply, while each flag holds only if every enabled group sets it.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>

namespace engine {

CanvasGroup::Effect CanvasGroup::effectOn(const GameObject& object) {
    Effect effect;
    for (const GameObject* o = &object; o; o = o->parent())
        o->forEachComponent<CanvasGroup>([&](const CanvasGroup& group) {
            if (!group.enabled()) return;
            // Nested groups at 0.5 and 0.5 give 0.25; clamping keeps an alpha above 1 from undoing
            // a parent's fade.
            effect.alpha *= std::clamp(group.alpha, 0.0f, 1.0f);
            effect.interactable = effect.interactable && group.interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && group.blocksRaycasts;
        });
    return effect;
}

void CanvasGroup::registerType(TypeRegistry& registry) {
    registry.add<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

} // namespace engine
