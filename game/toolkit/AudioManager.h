#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/ManagerSingleton.h"

#include <memory>

namespace engine {
class AudioClip;
class TypeRegistry;
} // namespace engine

namespace game {

class GameManager;

// Plays the scene's one-shot sound effects on request. It keeps its place on the game
// manager's per-frame list while enabled, with a tick that has no work.
class AudioManager : public engine::Component, public ManagerSingleton<AudioManager> {
public:
    bool InitFromGameManager = true;
    engine::Ref<engine::AudioSource> _audioSource;
    std::shared_ptr<engine::AudioClip> MagicSpell;

    // Run-time state.
    engine::Ref<GameManager> gameManager;

    static void registerType(engine::TypeRegistry& r);

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

    void Init();
    void AddUpdate();
    void RemoveUpdate();
    void TickUpdate();
    // Plays MagicSpell once on _audioSource, over whatever it already plays.
    void MagicSpellsfx();
};

} // namespace game
