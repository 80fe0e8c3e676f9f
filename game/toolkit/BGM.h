#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {
class AudioClip;
class TypeRegistry;
} // namespace engine

namespace game {

// The background-music player. Its object, tagged "BGM" and carrying the
// audio source the music plays on, is kept across scene loads so the music
// goes on from scene to scene.
class BGM : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> MainMenuBGM;

    void awake() override;
    // Unmutes the source and plays MainMenuBGM on it from the beginning.
    void PlayAudio();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
