#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/Manager.h"
#include "game/core/TickedWhileEnabled.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GameManager;

// Plays the scene's one-shot sound effects. It keeps its place on the game
// manager's per-frame list while enabled, with a tick that has no work.
class AudioManager : public TickedWhileEnabled<AudioManager, Manager<AudioManager>> {
public:
    // Run-time state.
    engine::Ref<GameManager> gameManager;

    static void registerType(engine::TypeRegistry& r);

    void Init();
    void TickUpdate() override;
};

} // namespace game
