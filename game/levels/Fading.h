#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/reflect/EventList.h"
#include "game/core/FadingMode.h"
#include "game/core/Manager.h"

namespace engine {
class CanvasGroup;
class TypeRegistry;
} // namespace engine

namespace game {

// Fades a full-screen layer between clear and opaque. While a fade runs the
// layer swallows touches and the HUD is focused, so the player cannot act.
class Fading : public Manager<Fading> {
public:
    engine::Ref<engine::CanvasGroup> Fader;
    bool FadeOutOnLoad = false;
    engine::EventList OnFadeEnd;

    static void registerType(engine::TypeRegistry& r);

    // The opening fade, when FadeOutOnLoad is set.
    void Init();
    // Stops every running fade and pending fade step, then starts one fade:
    // `Speed` opacity units per game second after holding for `wait` seconds;
    // with FocusUI the HUD is given back when the fade ends.
    void DoFading(FadingMode Mode, float Speed, float wait, bool FocusUI);
    // To opaque in one second, hold for `t` seconds from the start, then back
    // to clear after one more opaque second; other fades keep running.
    void fade(float t);

private:
    engine::Routine FadeRoutine(FadingMode Mode, float Speed, float wait, bool FocusUI);
    engine::Routine FadeSequence(float t);
};

} // namespace game
