/*
 * Plays library cutscenes on one director and drives the HUD parts around them. PlayFromTimelines
 * picks the timeline and binds the skip button to SkipCutscene. It does not show the button, enter
 * focus mode or switch off the cutscene objects: SkipButtonHadler, isTimeLine and
 * SetAllTimeLineAssets are separate steps for the caller.
 */
#include "game/narrative/TimelineManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"
#include "game/levels/UIManager.h"
#include "game/narrative/LetterboxBars.h"

namespace game {

void TimelineManager::Init() {
    isTimeLine(false);
}

void TimelineManager::PlayFromTimelines(int index) {
    // A negative index has to be stopped before the cast to size_t, which would turn -1 into a
    // huge number that the limit below makes the last entry.
    if (Custscens.empty() || index < 0) {
        log().error("TimelineManager: no cutscene " + std::to_string(index) + " to play (the library holds " +
                        std::to_string(Custscens.size()) + ")",
                    &gameObject());
        return;
    }
    auto entry = static_cast<size_t>(index);
    // With 10 entries, index 12 becomes 9. The empty check above keeps size() - 1 from wrapping
    // round.
    if (entry >= Custscens.size()) entry = Custscens.size() - 1;
    if (auto* director = playableDirector.get()) director->Play(Custscens[entry]);
    if (auto* button = SkipButton.get()) {
        // Without this, each play would add one more SkipCutscene call to the same click. It also
        // drops listeners that other code put on the button.
        button->onClick.removeAllListeners();
        button->onClick.addListener(*this, [this] { SkipCutscene(); });
    }
}

void TimelineManager::SkipCutscene() {
    // A 12 s timeline jumps to 11.9 s and plays its last tenth of a second from there.
    if (auto* director = playableDirector.get()) director->setTime(director->duration() - 0.1);
    if (auto* bars = CinematicBars.get()) bars->Play("CinematicBarsOut");
}

void TimelineManager::SetAllTimeLineAssets() {
    engine::GameObject* root = AllCutscenesAssets.get();
    if (!root) return;
    // Switches off the direct children only; the root's own active state is left alone.
    engine::Transform& transform = root->transform();
    for (size_t i = 0; i < transform.childCount(); ++i)
        transform.child(i)->gameObject().setActive(false);
}

void TimelineManager::SkipButtonHadler(bool skiable) {
    if (auto* button = SkipButton.get()) button->gameObject().setActive(skiable);
}

void TimelineManager::isTimeLine(bool status) {
    if (auto* ui = UIManager::Instance()) ui->StoryFocus(status);
}

// PlayFromTimelines is registered twice, for a Cutscene and for an index. The two private wrappers
// have names of their own because the address of the overloaded method would be ambiguous here.
void TimelineManager::registerType(engine::TypeRegistry& r) {
    r.add<TimelineManager>("TimelineManager")
        .field<bool>("InitFromGameManager", &TimelineManager::InitFromGameManager)
        .field("SkipButton", &TimelineManager::SkipButton)
        .field("playableDirector", &TimelineManager::playableDirector)
        .field("Custscens", &TimelineManager::Custscens)
        .field("AllCutscenesAssets", &TimelineManager::AllCutscenesAssets)
        .field("CinematicBars", &TimelineManager::CinematicBars)
        .field("Subtitles", &TimelineManager::Subtitles)
        .op("Init", &TimelineManager::Init)
        .op("PlayFromTimelines", &TimelineManager::playCutsceneOperation)
        .op<int32_t>("PlayFromTimelines", &TimelineManager::playIndexOperation)
        .op("SkipCutscene", &TimelineManager::SkipCutscene)
        .op("SetAllTimeLineAssets", &TimelineManager::SetAllTimeLineAssets)
        .op("SkipButtonHadler", &TimelineManager::SkipButtonHadler)
        .op("isTimeLine", &TimelineManager::isTimeLine);
}

} // namespace game
