/*
 * Turns a saved level index into one switched-on level object. Init fetches the save manager,
 * collects the container's children into Activity and then calls NextActivity, which needs that
 * list filled. The saved index is read through savedIndex and written through saveIndex, so both
 * use the SaveManager when there is one and the store otherwise. Moving on, unlocking and
 * switching on are separate steps: a caller may advance the index without changing the level that
 * is on.
 */
#include "game/levels/ActivityManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameManager.h"
#include "game/core/Keys.h"
#include "game/core/SaveManager.h"
#include "game/core/Util.h"
#include "game/levels/Activity.h"

#include <string>

namespace game {

void ActivityManager::registerType(engine::TypeRegistry& r) {
    r.add<ActivityManager>("ActivityManager")
        .field<bool>("InitFromGameManager", &ActivityManager::InitFromGameManager)
        .field("Activities", &ActivityManager::Activities)
        .field("Activity", &ActivityManager::Activity)
        .field("CurrentACtivity", &ActivityManager::CurrentACtivity)
        .field("currentActiveLevel", &ActivityManager::currentActiveLevel)
        .field("saveManager", &ActivityManager::saveManager)
        .op("Init", &ActivityManager::Init)
        .op("GetRefferences", &ActivityManager::GetRefferences)
        .op("GetActivites", &ActivityManager::GetActivites)
        .op("NextActivity", &ActivityManager::NextActivity)
        .op("NextActivityLoad", &ActivityManager::NextActivityLoad)
        .op("NextActvityPref", &ActivityManager::NextActvityPref)
        .op("RandomLevel", &ActivityManager::RandomLevel)
        .op("NexActivityUnlock",
            static_cast<void (ActivityManager::*)()>(&ActivityManager::NexActivityUnlock))
        .op<int32_t>("NexActivityUnlock", &ActivityManager::NexActivityUnlock)
        .op("UnlockNextLevel", &ActivityManager::UnlockNextLevel)
        .op("SkipLevel", &ActivityManager::SkipLevel)
        .op("CurrentActivityFailed", &ActivityManager::CurrentActivityFailed);
}

void ActivityManager::Init() {
    GetRefferences();
    GetActivites();
    NextActivity();
    currentActiveLevel = Util::GetCurrentlyActiveLevelIndex();
}

void ActivityManager::GetRefferences() {
    saveManager = SaveManager::Instance();
}

void ActivityManager::GetActivites() {
    Activity.clear();
    if (engine::GameObject* container = Activities.get())
        for (engine::GameObject* child : container->children())
            Activity.emplace_back(child);
    else
        log().warning("ActivityManager on " + gameObject().path() + ": Activities is not set", &gameObject());
    currentActiveLevel = savedIndex();
    log().info(std::to_string(currentActiveLevel), &gameObject());
}

// Does not move the index: it switches every collected level off, then the saved one on. With no
// levels, playableIndex has warned and nothing is switched on.
void ActivityManager::NextActivity() {
    for (auto& level : Activity)
        if (engine::GameObject* o = level.get()) o->setActive(false);
    if (auto index = playableIndex()) switchOn(*index);
}

void ActivityManager::NextActivityLoad() {
    // The index must move before NextActivity reads it: of five levels, a saved 2 becomes 3 and
    // level 3 is switched on. A saved 4 is refused, and the level now on stays untouched.
    if (!advanceSavedIndex("NextActivityLoad")) return;
    NextActivity();
}

void ActivityManager::NextActvityPref() {
    advanceSavedIndex("NextActvityPref");
}

void ActivityManager::RandomLevel() {
    if (Activity.empty()) {
        log().warning("ActivityManager on " + gameObject().path() +
                          ": RandomLevel has no levels to choose from",
                      &gameObject());
        return;
    }
    // switchOn does no bounds check, so this relies on range leaving out its upper bound.
    int32_t index = engine().random().range(0, static_cast<int>(Activity.size()));
    saveIndex(index);
    switchOn(static_cast<size_t>(index));
}

void ActivityManager::NexActivityUnlock() {
    auto& store = Util::Store();
    int32_t unlocked = store.getInt(Keys::UnlockedLevels);
    // The count grows only when the saved level is the first one not yet counted: count 3 with
    // saved 3 gives 4, while replaying level 1 leaves it at 3.
    if (unlocked == savedIndex()) store.setInt(Keys::UnlockedLevels, unlocked + 1);
}

void ActivityManager::NexActivityUnlock(int32_t index) {
    Util::SetLevelStatus(index, 1);
}

void ActivityManager::UnlockNextLevel() {
    int32_t next = savedIndex() + 1;
    // Of five levels, a saved 3 unlocks level 4, while a saved 4 gives 5 and stops here.
    if (next < 0 || static_cast<size_t>(next) >= levelCount()) return;
    Util::SetLevelStatus(next, 1);
}

void ActivityManager::SkipLevel() {
    currentActiveLevel = savedIndex();
    // A saved 8 is the last that passes, so level 9 is the highest unlocked here. The saved index
    // itself does not move.
    if (currentActiveLevel <= 8) Util::SetLevelStatus(currentActiveLevel + 1, 1);
}

void ActivityManager::CurrentActivityFailed() {
    if (game::Activity* current = CurrentACtivity.get()) {
        current->ActivityFailed();
        return;
    }
    log().warning("ActivityManager on " + gameObject().path() + ": no activity is switched on to fail",
                  &gameObject());
}

int32_t ActivityManager::savedIndex() {
    // Looked up on demand, so the index can be read before Init has run.
    if (!saveManager) GetRefferences();
    if (SaveManager* save = saveManager.get()) return save->Activity();
    // Without a SaveManager the index still lives in the store under the same key.
    return Util::Store().getInt(Keys::Activity);
}

void ActivityManager::saveIndex(int32_t index) {
    if (!saveManager) GetRefferences();
    if (SaveManager* save = saveManager.get())
        save->Activity(index);
    else
        Util::Store().setInt(Keys::Activity, index);
}

bool ActivityManager::advanceSavedIndex(const char* operation) {
    int32_t index = savedIndex();
    // Widened to 64 bits so that adding one to the largest int32_t cannot overflow.
    if (static_cast<int64_t>(index) + 1 >= static_cast<int64_t>(levelCount())) {
        log().warning("ActivityManager on " + gameObject().path() + ": " + operation + " at level " +
                          std::to_string(index) + " of " + std::to_string(levelCount()) +
                          ": there is no next level; the saved level stays",
                      &gameObject());
        return false;
    }
    saveIndex(index + 1);
    return true;
}

std::optional<size_t> ActivityManager::playableIndex() {
    int32_t index = savedIndex();
    if (Activity.empty()) {
        log().warning("ActivityManager on " + gameObject().path() + ": there are no levels to switch on",
                      &gameObject());
        return std::nullopt;
    }
    // The empty check above must come first, since size() - 1 wraps around on an unsigned zero.
    auto last = static_cast<int32_t>(Activity.size() - 1);
    if (index >= 0 && index <= last) return static_cast<size_t>(index);
    int32_t clamped = index < 0 ? 0 : last;
    log().warning("ActivityManager on " + gameObject().path() + ": saved level " + std::to_string(index) +
                      " is outside 0.." + std::to_string(last) + "; playing level " + std::to_string(clamped),
                  &gameObject());
    // Saving the correction lets later steps start from a level that exists: of five levels, a
    // saved 7 is played and stored as 4, a saved -2 as 0.
    saveIndex(clamped);
    return static_cast<size_t>(clamped);
}

void ActivityManager::switchOn(size_t index) {
    engine::GameObject* level = Activity[index].get();
    if (!level) {
        log().warning("ActivityManager on " + gameObject().path() + ": level " + std::to_string(index) +
                          " was destroyed",
                      &gameObject());
        // Without this reset, CurrentActivityFailed could fail the level that was on before.
        CurrentACtivity.reset();
        return;
    }
    level->setActive(true);
    CurrentACtivity = level->getComponent<game::Activity>();
}

size_t ActivityManager::levelCount() const {
    // Before GetActivites has filled the list, the container's children are counted, so the index
    // can be advanced without Init.
    if (!Activity.empty()) return Activity.size();
    const engine::GameObject* container = Activities.get();
    return container ? container->children().size() : 0;
}

} // namespace game
