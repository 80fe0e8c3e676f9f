#include "game/core/Util.h"

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"

namespace game {

engine::KeyValueStore& Util::Store() {
    engine::Engine& engine = engine::Engine::current();
    if (auto* store = engine.find<engine::KeyValueStore>()) return *store;
    // The player opens the store in the data directory at start; without one
    // (a bare engine in a tool or test) progress is kept for this run only.
    engine.log().warning("no progress store is open; progress is kept in memory for this run only");
    return engine.set(engine::KeyValueStore::inMemory(engine.log()));
}

int32_t Util::GetLevelStatus(int32_t index) {
    return Store().getInt(Keys::LevelStatus(index));
}

void Util::SetLevelStatus(int32_t index, int32_t val) {
    Store().setInt(Keys::LevelStatus(index), val);
}

void Util::SetCurrentlyActiveLevelIndex(int32_t index) {
    Store().setInt(Keys::CurrentActiveLevel, index);
}

int32_t Util::GetCurrentlyActiveLevelIndex() {
    return Store().getInt(Keys::CurrentActiveLevel);
}

} // namespace game
