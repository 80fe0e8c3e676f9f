#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/scene3d/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/toolkit/ConditionalTriggerEvents.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Takes the contextual action button over as a tap meter: every tap adds a
// random amount to the slider (and fades a picture in or out with it) until
// the slider is full, which fires OnTriggerEvent and hides the button.
class TapButtonEvent : public engine::Component {
public:
    engine::Ref<engine::Button> Button;
    engine::EventList OnButtonClick;
    engine::EventList OnTriggerEvent;
    engine::Ref<engine::Slider> Slider;
    bool ShowSprite = false;
    bool Add = false;
    bool Remove = false;
    engine::Ref<engine::SpriteRenderer> Sprite;
    // Run-time: the picture's current opacity.
    float alpha = 0;
    engine::Ref<ConditionalTriggerEvents> ConditionalEvents;

    void AssignEvents();
    void Events();
    void OnTap(float MaxInput);
    void OnEvent();
    void AddConditionalEvent(ConditionalTriggerEvents* events) { ConditionalEvents = events; }
    void RemoveConditionalEvent() { ConditionalEvents.reset(); }

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
