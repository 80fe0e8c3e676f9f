#pragma once

#include <cstdint>

namespace engine {
class KeyValueStore;
}

namespace game {

// Per-level unlock status and the level last chosen on the level-selection
// screen, kept in the key-value store.
class Util {
public:
    static int32_t GetLevelStatus(int32_t index);
    static void SetLevelStatus(int32_t index, int32_t val);
    static void SetCurrentlyActiveLevelIndex(int32_t index);
    static int32_t GetCurrentlyActiveLevelIndex();

    // The key-value store of the running engine. When the platform layer has
    // not installed one, the store in the default data folder is opened.
    static engine::KeyValueStore& Store();
};

} // namespace game
