#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/Manager.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

class Activity;
class SaveManager;

// Switches on the level whose index is saved under "Activity" among the
// children of the activity container, and offers the operations that move
// the saved index on, unlock levels and fail the current level.
//
// The saved index is kept inside the levels that exist: a switch-on with an
// index outside them plays the nearest level (with a warning) and saves that
// index, and advancing past the last level is refused.
class ActivityManager : public Manager<ActivityManager, SelfInit::Never> {
public:
    engine::Ref<engine::GameObject> Activities;
    std::vector<engine::Ref<engine::GameObject>> Activity;
    engine::Ref<game::Activity> CurrentACtivity;
    int32_t currentActiveLevel = 0;
    engine::Ref<SaveManager> saveManager;

    static void registerType(engine::TypeRegistry& r);

    void Init();
    void GetRefferences();
    void GetActivites();
    void NextActivity();
    void NextActivityLoad();
    void NextActvityPref();
    void RandomLevel();
    void NexActivityUnlock();
    void NexActivityUnlock(int32_t index);
    // Unlocks the level after the one being played, so a level's completion
    // does not name an index that moves when levels are reordered. Nothing
    // happens on the last level.
    void UnlockNextLevel();
    void SkipLevel();
    void CurrentActivityFailed();

private:
    int32_t savedIndex();
    void saveIndex(int32_t index);
    // The saved index moved on by one, or nothing when that would pass the last level.
    bool advanceSavedIndex(const char* operation);
    // The saved index brought into the collected levels; none when there are none.
    std::optional<size_t> playableIndex();
    void switchOn(size_t index);
    size_t levelCount() const;
};

} // namespace game
