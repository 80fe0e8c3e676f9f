#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/narrative/Cutscene.h"

#include <memory>

namespace engine {
class Button;
class PlayableDirector;
class TimelineAsset;
class TypeRegistry;
} // namespace engine

namespace game {

// Starts a cutscene from an event list: a library entry through the manager,
// or its own timeline on a director it is given, with its own skip button.
class TimelineController : public engine::Component {
public:
    game::Cutscene Cutscene = game::Cutscene::Prologue;
    std::shared_ptr<engine::TimelineAsset> OverideThisTimeline;
    engine::Ref<engine::Button> SkipButton;
    engine::Ref<engine::PlayableDirector> playableDirector;

    void Play();
    void PlayThisTimeline(engine::PlayableDirector* playable);
    // Jumps to 0.2 s before the end of what PlayThisTimeline started; no bars.
    void SkipCutscene();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
