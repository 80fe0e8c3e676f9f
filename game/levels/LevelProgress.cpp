/*
 * Marks level entries and labels the play button from one stored number, the count of finished
 * levels. start calls Refresh once; after the store changes, Refresh must be called again, while
 * PlayNext reads the count anew on each call.
 */
#include "game/levels/LevelProgress.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/levels/LevelSelection.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

// Looks at direct children only and returns the first match, or null.
engine::GameObject* childNamed(engine::GameObject& entry, const char* name) {
    for (engine::GameObject* child : entry.children())
        if (child->name() == name) return child;
    return nullptr;
}

} // namespace

void LevelProgress::registerType(engine::TypeRegistry& registry) {
    registry.add<LevelProgress>("LevelProgress")
        .field("levels", &LevelProgress::levels)
        .field("PlayLabel", &LevelProgress::PlayLabel)
        .field("selection", &LevelProgress::selection)
        .op("Refresh", &LevelProgress::Refresh)
        .op("PlayNext", &LevelProgress::PlayNext);
}

void LevelProgress::start() {
    Refresh();
}

int32_t LevelProgress::finishedLevels() const {
    // Clamping guards the index arithmetic below: with 8 levels, a stored 12 counts as 8 and a
    // stored -1 as 0.
    return std::clamp(Util::Store().getInt(Keys::UnlockedLevels), 0, static_cast<int32_t>(levels.size()));
}

int32_t LevelProgress::nextLevel() const {
    // Once every level is done the story starts again from the first.
    const int32_t finished = finishedLevels();
    return finished >= static_cast<int32_t>(levels.size()) ? 0 : finished;
}

void LevelProgress::Refresh() {
    const int32_t finished = finishedLevels();
    // Also true for an empty list, since both sides are then 0.
    const bool allDone = finished >= static_cast<int32_t>(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        engine::GameObject* entry = levels[i].get();
        if (!entry) continue;
        const auto index = static_cast<int32_t>(i);
        // With 3 of 8 finished, entries 0 to 2 show Done, entry 3 shows Next and the label reads
        // "Play level 4", counting from one.
        if (engine::GameObject* done = childNamed(*entry, "Done")) done->setActive(index < finished);
        if (engine::GameObject* next = childNamed(*entry, "Next"))
            next->setActive(!allDone && index == finished);
    }
    if (engine::Text* label = PlayLabel.get())
        label->setText(allDone ? std::string("All done! Play again")
                               : "Play level " + std::to_string(nextLevel() + 1));
}

void LevelProgress::PlayNext() {
    if (LevelSelection* s = selection.get()) s->PlayLevel(nextLevel());
}

} // namespace game
