/*
 * Matches a branch's canvas group to the input mode, comparing the mode and the Desktop flag with
 * their last applied values on each update.
 */
#include "engine/ui/MobileOnly.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void MobileOnly::update() {
    if (engine().get<Input>().mobile() != mobile_ || Desktop != desktop_) apply();
}

void MobileOnly::apply() {
    mobile_ = engine().get<Input>().mobile();
    desktop_ = Desktop;
    bool shown = Desktop ? !mobile_ : mobile_;
    CanvasGroup* group = getComponent<CanvasGroup>();
    if (!group) group = gameObject().addComponent<CanvasGroup>();
    // Hiding goes through the group and leaves the object active, so update() can notice the mode
    // switching back.
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void MobileOnly::registerType(TypeRegistry& registry) {
    registry.add<MobileOnly>("MobileOnly").field("Desktop", &MobileOnly::Desktop);
}

} // namespace engine
