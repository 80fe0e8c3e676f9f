#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/Manager.h"
#include "game/core/TickedWhileEnabled.h"

#include <memory>

namespace engine {
class AudioClip;
class TypeRegistry;
} // namespace engine

namespace game {

class GameManager;

// Plays the scene's one-shot sound effects on request. It keeps its place on the game
// manager's per-frame list while enabled, with a tick that has no work.
class AudioManager : public TickedWhileEnabled<AudioManager, Manager<AudioManager>> {
public:
    engine::Ref<engine::AudioSource> _audioSource;
    std::shared_ptr<engine::AudioClip> MagicSpell;

    // Run-time state.
    engine::Ref<GameManager> gameManager;

    static void registerType(engine::TypeRegistry& r);

    void Init();
    void TickUpdate() override;
    // Plays MagicSpell once on _audioSource, over whatever it already plays.
    void MagicSpellsfx();
};

} // namespace game
