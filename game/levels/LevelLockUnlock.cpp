/*
 * Shows or hides the lock overlay on each level entry according to the saved level status. At
 * start the container's children are copied into the slots by position, and then each slot is
 * refreshed; LockUnlockLevel can refresh a single one later. The slot number is also the level
 * index passed to Util, so the order of the children decides which level an entry stands for.
 */
#include "game/levels/LevelLockUnlock.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Util.h"

#include <string>

namespace game {

void LevelLockUnlock::registerType(engine::TypeRegistry& registry) {
    registry.add<LevelLockUnlock>("LevelLockUnlock")
        .field("levelContainer", &LevelLockUnlock::levelContainer)
        .required()
        .field("levels", &LevelLockUnlock::levels)
        .op<int32_t>("LockUnlockLevel", &LevelLockUnlock::LockUnlockLevel);
}

void LevelLockUnlock::onEnable() {
    // Marks level 0 as open on each enable, so the first entry does not depend on earlier
    // progress.
    Util::SetLevelStatus(0, 1);
}

void LevelLockUnlock::start() {
    const auto& children = levelContainer->children();
    if (children.size() > levels.size())
        log().error("LevelLockUnlock: " + levelContainer->path() + " has " + std::to_string(children.size()) +
                        " level entries but levels holds only " + std::to_string(levels.size()) +
                        "; the extra entries are left as they are",
                    &gameObject());
    // The number of slots is never changed, so the smaller count sets the limit: 12 children and
    // 10 slots fill slots 0 to 9. With fewer children, the remaining slots keep what they held.
    for (size_t i = 0; i < children.size() && i < levels.size(); ++i)
        levels[i] = children[i];
    for (size_t i = 0; i < levels.size(); ++i)
        LockUnlockLevel(static_cast<int32_t>(i));
}

void LevelLockUnlock::update() {
    auto* input = engine().find<engine::Input>();
    // The input service is optional; without it the update does nothing.
    if (!input || !input->keyDown("k")) return;
    // Empties the whole store, not just level progress. The overlays are not redrawn here and keep
    // their state until LockUnlockLevel runs again.
    Util::Store().deleteAll();
    log().info("All Player Prefs Deleted", &gameObject());
}

void LevelLockUnlock::LockUnlockLevel(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= levels.size()) {
        log().error("LevelLockUnlock: LockUnlockLevel(" + std::to_string(index) +
                        ") names no level entry; there are " + std::to_string(levels.size()),
                    &gameObject());
        return;
    }
    engine::GameObject* entry = levels[static_cast<size_t>(index)].get();
    // Slots the container does not fill may be left empty by the level designer.
    if (!entry) return;
    if (entry->children().empty()) {
        log().error("LevelLockUnlock: level entry " + entry->path() + " has no lock overlay (child 0)",
                    &gameObject());
        return;
    }
    // Child 0 is the overlay, so it must stay first in the entry. Status 1 switches it off; any
    // other value leaves the level shown as locked.
    entry->children()[0]->setActive(Util::GetLevelStatus(index) != 1);
}

} // namespace game
