#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/ManagerSingleton.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GameManager;

// Plays the scene's one-shot sound effects. It keeps its place on the game
// manager's per-frame list while enabled, with a tick that has no work.
class AudioManager : public engine::Component, public ManagerSingleton<AudioManager> {
public:
    bool InitFromGameManager = true;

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
};

} // namespace game
