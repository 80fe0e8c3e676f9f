#include "game/levels/Fading.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GameManager.h"
#include "game/levels/UIManager.h"

namespace game {

void Fading::registerType(engine::TypeRegistry& r) {
    r.add<Fading>("Fading")
        .field<bool>("InitFromGameManager", &Fading::InitFromGameManager)
        .field("Fader", &Fading::Fader)
        .required()
        .field("FadeOutOnLoad", &Fading::FadeOutOnLoad)
        .field("OnFadeEnd", &Fading::OnFadeEnd)
        .op("Init", &Fading::Init)
        .op<float>("fade", &Fading::fade);
}

void Fading::Init() {
    if (FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1, 1, true);
}

void Fading::DoFading(FadingMode Mode, float Speed, float wait, bool FocusUI) {
    stopAllRoutines();
    startRoutine(FadeRoutine(Mode, Speed, wait, FocusUI));
}

void Fading::fade(float t) {
    startRoutine(FadeSequence(t));
}

engine::Routine Fading::FadeRoutine(FadingMode Mode, float Speed, float wait, bool FocusUI) {
    // 1. to 4. The layer takes the screen and the touches, the HUD steps back.
    Fader->blocksRaycasts = true;
    Fader->alpha = Mode == FadingMode::FadeOut ? 1.0f : 0.0f;
    Fader->gameObject().setActive(true);
    if (UIManager* hud = UIManager::Instance()) hud->HoldFocus(this);

    // 5. Hold.
    co_await engine::Seconds(wait);

    // 6. and 7. Move toward the target by at most Speed per second of game time.
    const float target = static_cast<float>(Mode);
    while (!engine::mathf::approximately(Fader->alpha, target)) {
        Fader->alpha = engine::mathf::moveTowards(Fader->alpha, target, Speed * world().time().deltaTime);
        co_await engine::NextFrame();
    }

    // 8. Land exactly on the target and hand the screen back.
    Fader->alpha = target;
    Fader->blocksRaycasts = false;
    // The HUD is handed back only if this fader still holds it: a cutscene or
    // dialogue that began during the fade keeps its focus mode.
    if (UIManager* hud = UIManager::Instance()) {
        if (FocusUI)
            hud->ReleaseFocus(this);
        else
            hud->HoldFocus(this);
    }
    OnFadeEnd.invoke();
}

engine::Routine Fading::FadeSequence(float t) {
    startRoutine(FadeRoutine(FadingMode::FadeIn, 1, 0, true));
    co_await engine::Seconds(t);
    startRoutine(FadeRoutine(FadingMode::FadeOut, 1, 1, true));
}

} // namespace game
