#include "engine/ui/CanvasGroup.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void CanvasGroup::registerType(TypeRegistry& registry) {
    registry.add<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

} // namespace engine
