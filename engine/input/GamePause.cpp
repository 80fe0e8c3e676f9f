/*
 * Counts holds per reason in one map and, after each change, pushes the resulting pause state to
 * the world's clock, the input and the audio.
 */
#include "engine/input/GamePause.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

GamePause::GamePause(Engine& engine) : engine_(engine) {}

void GamePause::hold(std::string_view reason) {
    auto it = holds_.find(reason);
    if (it == holds_.end())
        holds_.emplace(std::string(reason), 1);
    else
        ++it->second;
    apply();
}

void GamePause::release(std::string_view reason) {
    auto it = holds_.find(reason);
    if (it == holds_.end()) return;
    if (--it->second <= 0) holds_.erase(it);
    apply();
}

bool GamePause::heldBy(std::string_view reason) const {
    return holds_.find(reason) != holds_.end();
}

// Works from the whole map rather than from the change, so dropping one of two reasons just sets
// the same paused values again.
void GamePause::apply() {
    bool still = paused();
    engine_.world().time().paused = still;
    engine_.get<Input>().setGameInputHeld(still);
    engine_.get<Audio>().setDuck(still ? DuckLevel : 1.0f);
}

} // namespace engine
