#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class LevelSelection;

// Shows how far the story has got on the level selection: each finished
// level entry shows its "Done" child, the level to play next shows its "Next"
// child, and the play button names that level and plays it. A level is
// finished when the count of finished levels kept in the store
// ("UnlockedLevels") is past its index.
class LevelProgress : public engine::Component {
public:
    // The level entries, in level order, across all pages.
    std::vector<engine::Ref<engine::GameObject>> levels;
    engine::Ref<engine::Text> PlayLabel;
    engine::Ref<LevelSelection> selection;

    static void registerType(engine::TypeRegistry& registry);

    void start() override;

    // Marks the entries and names the next level on the play button.
    void Refresh();
    // Plays the level that comes next in the story (the first again once all are done).
    void PlayNext();

    int32_t nextLevel() const;

private:
    int32_t finishedLevels() const;
};

} // namespace game
