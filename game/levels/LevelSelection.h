#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class GameObject;
class Slider;
class Text;
class Transform;
class TypeRegistry;
} // namespace engine

namespace game {

// The level-selection screen: one button per level, locked or unlocked by the
// level's status key, the level choice, unlocking a level for a rewarded
// video, and the way back to the main menu.
class LevelSelection : public engine::Component {
public:
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::Text> LoadingText;
    engine::Ref<engine::Slider> loadingSlider;
    // One button per level, index = level index: an image, a button, child 0
    // the unlocked look and child 1 the lock look.
    std::vector<engine::Ref<engine::Transform>> levels;
    // Its first child is laid out like a level button and always shown unlocked.
    engine::Ref<engine::GameObject> LevelPanel;
    std::shared_ptr<engine::AudioClip> ButtonSound;

    // "UnlockedLevels" as read when the screen started.
    int32_t unlockLevelNum = 0;

    void start() override;

    void PlayLevel(int32_t lvl);
    void BackButton();
    void UnlockSpecificLevel(int32_t index);
    void LockUnlockLevel(int32_t index);
    void SetCurrentActiveLevel(int32_t index);
    void PressButton();
    // The shared loading routine without its first two steps: the time scale is
    // left alone and the caller has shown the loading screen.
    engine::Routine Loading(std::string levelName);
    // Starts Loading as a routine of the screen; event lists call this as "Loading".
    void StartLoading(std::string levelName);

    static void registerType(engine::TypeRegistry& registry);

private:
    // The level button at `index`, or null with the problem written to the log.
    engine::GameObject* levelButton(int32_t index, const char* operation) const;
    // Shows an entry (image, button, child 0 unlocked look, child 1 lock look).
    void showEntry(engine::GameObject& entry, bool unlocked) const;
};

} // namespace game
