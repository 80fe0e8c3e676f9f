#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Hold-to-fill on the contextual action button. Every pointer down and every
// pointer up starts a fill routine (running ones go on): it raises the image's
// fill by one step at once and every StepSeconds while the finger is down,
// then drains it at the same rate once the finger is up. In hold mode a full
// image fires OnCompleteEvent and hides the button and its frame.
class _UIPresser : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
public:
    static constexpr float Step = 0.02f;
    static constexpr float StepSeconds = 0.07f;

    bool isFiller = false;
    engine::EventList OnCompleteEvent;

    // Run-time: the button's own image, taken when the component is created.
    engine::Ref<engine::Image> filler;
    // Run-time: between pointer down and pointer up.
    bool pressed = false;

    void awake() override;
    void onDisable() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine Fill();
};

} // namespace game
