/*
 * Starts cutscenes by two routes: Play asks the manager for a library entry, while
 * PlayThisTimeline runs this component's own asset on the director passed in. The second route
 * remembers that director and points SkipButton at SkipCutscene. SkipCutscene acts on the
 * remembered director alone, so a cutscene started through Play is skipped by the manager instead.
 */
#include "game/narrative/TimelineController.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"
#include "game/narrative/TimelineManager.h"

namespace game {

void TimelineController::Play() {
    if (auto* manager = TimelineManager::Instance()) manager->PlayFromTimelines(Cutscene);
}

void TimelineController::PlayThisTimeline(engine::PlayableDirector* playable) {
    // Stored before the checks, so a null argument also clears the director that a later skip
    // would use.
    playableDirector = engine::Ref<engine::PlayableDirector>(playable);
    if (!playable) {
        log().error("TimelineController: no director to play on", &gameObject());
        return;
    }
    if (!OverideThisTimeline) {
        log().error("TimelineController: OverideThisTimeline is not set", &gameObject());
        return;
    }
    playable->Play(OverideThisTimeline);
    if (auto* button = SkipButton.get()) {
        // Clearing first keeps repeated plays from stacking listeners, and drops a listener the
        // manager added if both use the same button.
        button->onClick.removeAllListeners();
        button->onClick.addListener(*this, [this] { SkipCutscene(); });
    } else {
        log().error("NoSkipButtton", &gameObject());
    }
}

void TimelineController::SkipCutscene() {
    if (auto* director = playableDirector.get()) director->setTime(director->duration() - 0.2);
}

void TimelineController::registerType(engine::TypeRegistry& r) {
    r.add<TimelineController>("TimelineController")
        .field("Cutscene", &TimelineController::Cutscene)
        .field("OverideThisTimeline", &TimelineController::OverideThisTimeline)
        .field("SkipButton", &TimelineController::SkipButton)
        .field("playableDirector", &TimelineController::playableDirector)
        .op("Play", &TimelineController::Play)
        .op("PlayThisTimeline", &TimelineController::PlayThisTimeline)
        .op("SkipCutscene", &TimelineController::SkipCutscene);
}

} // namespace game
