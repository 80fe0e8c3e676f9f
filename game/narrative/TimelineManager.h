#pragma once

#include "engine/core/Object.h"
#include "game/core/Manager.h"
#include "game/narrative/Cutscene.h"

#include <memory>
#include <vector>

namespace engine {
class Button;
class GameObject;
class PlayableDirector;
class TimelineAsset;
class TypeRegistry;
} // namespace engine

namespace game {

class LetterboxBars;

// The scene's cutscene library: plays its entries on one director, binds the
// HUD's skip button to them and puts the HUD into and out of focus mode.
class TimelineManager : public Manager<TimelineManager> {
public:
    engine::Ref<engine::Button> SkipButton;
    engine::Ref<engine::PlayableDirector> playableDirector;
    std::vector<std::shared_ptr<engine::TimelineAsset>> Custscens;
    engine::Ref<engine::GameObject> AllCutscenesAssets;
    engine::Ref<LetterboxBars> CinematicBars;
    engine::Ref<engine::GameObject> Subtitles;

    void Init();
    // Plays Custscens[index] (the last entry for an index past the end) and
    // makes the skip button skip it. Nothing plays when the library is empty
    // or the index is negative; that is logged.
    void PlayFromTimelines(Cutscene CurrentCutscene) { PlayFromTimelines(static_cast<int>(CurrentCutscene)); }
    void PlayFromTimelines(int index);
    // Jumps to 0.1 s before the end, so the timeline's own ending still plays,
    // and starts the bars' way out.
    void SkipCutscene();
    void SetAllTimeLineAssets();
    void SkipButtonHadler(bool skiable);
    void isTimeLine(bool status);

    static void registerType(engine::TypeRegistry& registry);

private:
    // Event lists call either overload: a cutscene's name or an index.
    void playCutsceneOperation(Cutscene cutscene) { PlayFromTimelines(cutscene); }
    void playIndexOperation(int32_t index) { PlayFromTimelines(static_cast<int>(index)); }
};

} // namespace game
