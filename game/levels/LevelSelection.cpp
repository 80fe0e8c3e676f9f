/*
 * Draws each level button as locked or unlocked from the level's stored status and turns button
 * presses into a saved choice and a scene load. On start, level 0 is marked unlocked, then the
 * buttons are drawn through levelButton, which checks the index, and showEntry, which switches the
 * looks. Playing a level or going back shows the loading screen first and then hands over to the
 * shared loading routine, which hides it again if the load fails.
 */
#include "game/levels/LevelSelection.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/AddsCalling.h"
#include "game/levels/SceneLoading.h"
#include "game/toolkit/ButtonSound.h"

namespace game {

// The op named Loading leads to StartLoading, since Loading itself only returns a routine that
// still has to be started. Event lists call the ops by these names, so renaming one here breaks
// the data that uses it.
void LevelSelection::registerType(engine::TypeRegistry& registry) {
    registry.add<LevelSelection>("LevelSelection")
        .field("loading", &LevelSelection::loading)
        .field("LoadingText", &LevelSelection::LoadingText)
        .field("loadingSlider", &LevelSelection::loadingSlider)
        .field("levels", &LevelSelection::levels)
        .field("LevelPanel", &LevelSelection::LevelPanel)
        .required()
        .field("ButtonSound", &LevelSelection::ButtonSound)
        .field("unlockLevelNum", &LevelSelection::unlockLevelNum)
        .op<int32_t>("PlayLevel", &LevelSelection::PlayLevel)
        .needs({"loading"})
        .op("BackButton", &LevelSelection::BackButton)
        .needs({"loading"})
        .op<int32_t>("UnlockSpecificLevel", &LevelSelection::UnlockSpecificLevel)
        .op<int32_t>("LockUnlockLevel", &LevelSelection::LockUnlockLevel)
        .op<int32_t>("SetCurrentActiveLevel", &LevelSelection::SetCurrentActiveLevel)
        .op("PressButton", &LevelSelection::PressButton)
        .op<std::string>("Loading", &LevelSelection::StartLoading);
}

void LevelSelection::start() {
    // Has to come before the loop below, which reads the statuses back, so that level 0 is drawn
    // as unlocked.
    Util::SetLevelStatus(0, 1);
    // Goes to the log and the field; which buttons are open is decided by each level's own status,
    // not by this number.
    unlockLevelNum = Util::Store().getInt(Keys::UnlockedLevels);
    log().info("Unlocked Level : " + std::to_string(unlockLevelNum), &gameObject());
    for (size_t i = 0; i < levels.size(); ++i)
        LockUnlockLevel(static_cast<int32_t>(i));
    const auto& panelChildren = LevelPanel->children();
    if (panelChildren.empty()) {
        log().error("LevelSelection: LevelPanel " + LevelPanel->path() + " has no entry to show",
                    &gameObject());
        return;
    }
    panelChildren[0]->setActive(true);
    showEntry(*panelChildren[0], true);
}

engine::GameObject* LevelSelection::levelButton(int32_t index, const char* operation) const {
    // With 8 buttons, 0 to 7 pass; -1 and 8 are logged under the caller's operation name and give
    // null.
    if (index < 0 || static_cast<size_t>(index) >= levels.size()) {
        log().error(std::string("LevelSelection: ") + operation + "(" + std::to_string(index) +
                        ") names no level button; there are " + std::to_string(levels.size()),
                    &gameObject());
        return nullptr;
    }
    return &levels[static_cast<size_t>(index)]->gameObject();
}

// A missing image is passed over silently and a missing button is logged, yet the two looks are
// still switched. With fewer than two children the looks stay as they were.
void LevelSelection::showEntry(engine::GameObject& entry, bool unlocked) const {
    if (auto* image = entry.getComponent<engine::Image>()) image->setEnabled(true);
    if (auto* button = entry.getComponent<engine::Button>())
        button->interactable = unlocked;
    else
        log().error("LevelSelection: level entry " + entry.path() + " has no Button", &gameObject());
    const auto& children = entry.children();
    if (children.size() < 2) {
        log().error("LevelSelection: level entry " + entry.path() +
                        " needs two children (the unlocked look and the lock look)",
                    &gameObject());
        return;
    }
    children[0]->setActive(unlocked);
    children[1]->setActive(!unlocked);
}

void LevelSelection::LockUnlockLevel(int32_t index) {
    // A status of exactly 1 opens the level; any other value shows the lock look.
    if (engine::GameObject* entry = levelButton(index, "LockUnlockLevel"))
        showEntry(*entry, Util::GetLevelStatus(index) == 1);
}

// Relies on showEntry having made locked buttons non-interactable, as the status is not looked at
// again here. The choice is stored, saved and made current before the load starts, so it is in
// place for the scene being loaded.
void LevelSelection::PlayLevel(int32_t lvl) {
    PressButton();
    engine::KeyValueStore& store = Util::Store();
    store.setInt(Keys::Activity, lvl);
    store.save();
    SetCurrentActiveLevel(lvl);
    loading->setActive(true);
    StartLoading("GamePlay");
}

void LevelSelection::BackButton() {
    PressButton();
    loading->setActive(true);
    StartLoading("MainMenu");
}

void LevelSelection::UnlockSpecificLevel(int32_t index) {
    // Without a button at `index` the level cannot be shown unlocked, and the
    // operation ends there: nothing is stored and no video is requested.
    engine::GameObject* entry = levelButton(index, "UnlockSpecificLevel");
    if (!entry) return;
    showEntry(*entry, true);
    PressButton();
    Util::SetLevelStatus(index, 1);
    // The level is already unlocked and stored; whatever the ad request throws
    // must not undo that or reach the button.
    try {
        AddsCalling::Show_Rewarded_Ads();
    } catch (...) {
        log().info("RewardedAds", &gameObject());
    }
}

void LevelSelection::SetCurrentActiveLevel(int32_t index) {
    Util::SetCurrentlyActiveLevelIndex(index);
}

void LevelSelection::PressButton() {
    PlayButtonSound(*this, ButtonSound);
}

engine::Routine LevelSelection::Loading(std::string levelName) {
    return SceneLoading::Run(this, std::move(levelName), loadingSlider, LoadingText, loading, nullptr);
}

void LevelSelection::StartLoading(std::string levelName) {
    startRoutine(Loading(std::move(levelName)));
}

} // namespace game
