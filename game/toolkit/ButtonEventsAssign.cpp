/*
 * AssignEvents rebinds the shared button: it tells the presser which mode applies, shows the
 * button, sets the image's fill and puts Events in place of the earlier listeners for that mode. A
 * tap arrives through onClick, a completed hold through the presser's OnCompleteEvent, and both
 * end in Events, which fires the lists.
 */
#include "game/toolkit/ButtonEventsAssign.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/toolkit/ButtonBinding.h"
#include "game/toolkit/_UIPresser.h"

namespace game {

void ButtonEventsAssign::AssignEvents() {
    // Button must be set before this call.
    engine::Button& button = *Button;
    _UIPresser* presser = ButtonBinding::presser(button);
    if (presser) presser->isFiller = isFiller;
    ButtonBinding::show(button, true);
    engine::Image* image = ButtonBinding::image(button);
    // Owned by this component: the listener goes when it is destroyed.
    auto action = [this] { Events(); };
    if (isFiller) {
        if (image) image->setFillAmount(0);
        if (presser) {
            // Earlier listeners go first, or a previous hold binding of the same button would fire
            // along with this one.
            presser->OnCompleteEvent.removeAllListeners();
            presser->OnCompleteEvent.addListener(*this, action);
        }
    } else {
        if (image) image->setFillAmount(1);
        button.onClick.removeAllListeners();
        button.onClick.addListener(*this, action);
    }
}

void ButtonEventsAssign::Events() {
    OnButtonClick.invoke();
    if (auto* conditional = ConditionalEvents.get()) conditional->OnTriggerEvent.invoke();
    if (isFiller) return;
    // The button is looked up only after the lists have run, since they may have destroyed it or
    // changed the reference.
    if (auto* button = Button.get()) {
        button->onClick.removeAllListeners();
        ButtonBinding::show(*button, false);
    }
}

void ButtonEventsAssign::registerType(engine::TypeRegistry& registry) {
    registry.add<ButtonEventsAssign>("ButtonEventsAssign")
        .field("Button", &ButtonEventsAssign::Button)
        .field("OnButtonClick", &ButtonEventsAssign::OnButtonClick)
        .field("isFiller", &ButtonEventsAssign::isFiller)
        .field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents)
        .op("AssignEvents", &ButtonEventsAssign::AssignEvents)
        .op("Events", &ButtonEventsAssign::Events)
        .op<ConditionalTriggerEvents*>("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
        .op("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
}

} // namespace game
