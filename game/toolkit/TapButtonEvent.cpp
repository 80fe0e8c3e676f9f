/*
 * AssignEvents must run first: it shows the slider and the button, switches the hold behaviour off
 * and makes Events the button's only click listener. Events fires OnButtonClick and the
 * conditional list but does not move the meter itself; that is done by OnTap, registered as an op
 * with its MaxInput argument. When OnTap finds the slider full it calls OnEvent, which fires
 * OnTriggerEvent and undoes the binding.
 */
#include "game/toolkit/TapButtonEvent.h"

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/toolkit/ButtonBinding.h"
#include "game/toolkit/_UIPresser.h"

namespace game {

void TapButtonEvent::AssignEvents() {
    engine::Slider& slider = *Slider;
    if (!slider.gameObject().activeInHierarchy()) slider.gameObject().setActive(true);
    engine::Button& button = *Button;
    if (_UIPresser* presser = ButtonBinding::presser(button)) {
        // Holding the button must do nothing while it is a meter.
        presser->isFiller = false;
        presser->setEnabled(false);
    }
    ButtonBinding::show(button, true);
    if (engine::Image* image = ButtonBinding::image(button)) image->setFillAmount(1);
    button.onClick.removeAllListeners();
    // Owned by this component: the listener goes when it is destroyed.
    button.onClick.addListener(*this, [this] { Events(); });
    // Fading out starts from an opaque picture, fading in from a clear one; the picture itself is
    // first written by OnTap.
    alpha = Remove ? 1.0f : 0.0f;
}

void TapButtonEvent::Events() {
    OnButtonClick.invoke();
    if (auto* conditional = ConditionalEvents.get()) conditional->OnEvent();
}

void TapButtonEvent::OnTap(float MaxInput) {
    // With a MaxInput of 0.25 a tap adds at most a quarter, so filling from zero takes at least
    // four; a draw above 1 counts as 1.
    float c = engine::mathf::clamp01(engine().random().range(0.0f, MaxInput));
    engine::Slider& slider = *Slider;
    slider.setValue(slider.value() + c);
    if (ShowSprite && (Add || Remove)) {
        // Add wins when both flags are set.
        alpha += Add ? c : -c;
        if (auto* picture = Sprite.get()) picture->color = {1, 1, 1, alpha};
    }
    if (slider.value() >= 1) {
        // The trigger list runs before the slider is emptied and hidden, and may destroy it, hence
        // the fresh lookup below.
        OnEvent();
        if (auto* s = Slider.get()) {
            s->setValue(0);
            s->gameObject().setActive(false);
        }
    }
}

void TapButtonEvent::OnEvent() {
    OnTriggerEvent.invoke();
    if (auto* button = Button.get()) {
        button->onClick.removeAllListeners();
        // AssignEvents disabled the presser; without this a later hold binding of the same button
        // would find it still disabled.
        if (_UIPresser* presser = ButtonBinding::presser(*button)) presser->setEnabled(true);
        ButtonBinding::show(*button, false);
    }
}

void TapButtonEvent::registerType(engine::TypeRegistry& registry) {
    registry.add<TapButtonEvent>("TapButtonEvent")
        .field("Button", &TapButtonEvent::Button)
        .field("OnButtonClick", &TapButtonEvent::OnButtonClick)
        .field("OnTriggerEvent", &TapButtonEvent::OnTriggerEvent)
        .field("Slider", &TapButtonEvent::Slider)
        .field("ShowSprite", &TapButtonEvent::ShowSprite)
        .field("Add", &TapButtonEvent::Add)
        .field("Remove", &TapButtonEvent::Remove)
        .field("Sprite", &TapButtonEvent::Sprite)
        .field("ConditionalEvents", &TapButtonEvent::ConditionalEvents)
        .op("AssignEvents", &TapButtonEvent::AssignEvents)
        .op("Events", &TapButtonEvent::Events)
        .op<float>("OnTap", &TapButtonEvent::OnTap)
        .op("OnEvent", &TapButtonEvent::OnEvent)
        .op<ConditionalTriggerEvents*>("AddConditionalEvent", &TapButtonEvent::AddConditionalEvent)
        .op("RemoveConditionalEvent", &TapButtonEvent::RemoveConditionalEvent);
}

} // namespace game
