/*
 * Exercises the manager that decides which level of a scene is switched on. The fixture puts a
 * number of level objects under one container and stores a saved index; the manager collects the
 * levels on the first frame and switches on the saved one. The tests then move on, unlock, skip,
 * draw at random or fail a level, and compare the active flags of the levels with the keys in the
 * store, as the two must agree. One long test follows a HUD countdown across level changes.
 */
#include "../core/GameSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Keys.h"
#include "game/core/SaveManager.h"
#include "game/core/Util.h"
#include "game/levels/Activity.h"
#include "game/levels/ActivityManager.h"

#include <set>

using namespace engine;
using namespace game;

namespace {

struct ActivityManagerTest : gametest::GameSceneFixture {
    // These are filled by scene(), which each test calls itself, so they are null or empty until
    // then.
    ActivityManager* manager = nullptr;
    SaveManager* save = nullptr;
    GameObject* container = nullptr;
    std::vector<GameObject*> levels;
    // One count per level of how often its OnComplete fired.
    std::vector<int> completes;

    // The scene with `count` levels under the container, the saved index at `saved`.
    void scene(int count, int saved) {
        // Nothing here runs a frame. The saved index is stored and the levels exist before the
        // manager first initialises, and a test can still adjust the scene before its first
        // frames(1).
        build();
        store().setInt(Keys::Activity, saved);
        save = world.createObject("Save")->addComponent<SaveManager>();
        manager = world.createObject("Activities")->addComponent<ActivityManager>();
        container = world.createObject("Levels");
        manager->Activities = container;
        completes.assign(static_cast<size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            // Levels are created switched on, so the flags seen after the first frame show that
            // the manager switched the others off.
            levels.push_back(world.createObject("Level" + std::to_string(i), container));
            auto* a = levels.back()->addComponent<Activity>();
            a->OnComplete.addListener([this, i] { ++completes[static_cast<size_t>(i)]; });
        }
    }
    // The flags come in level order, ready to compare with a Flags literal.
    std::vector<bool> active() const {
        std::vector<bool> out;
        for (auto* l : levels)
            out.push_back(l->activeSelf());
        return out;
    }
    Activity* activityOf(int i) const { return levels[static_cast<size_t>(i)]->getComponent<Activity>(); }
    using Flags = std::vector<bool>;
};

TEST_F(ActivityManagerTest, InitSwitchesOnTheSavedLevelOnly) {
    scene(5, 3);
    // Differs from the saved 3 on purpose: currentActiveLevel must come from this value, while the
    // level switched on comes from the store.
    Util::SetCurrentlyActiveLevelIndex(2);
    frames(1);
    EXPECT_EQ((Flags{false, false, false, true, false}), active());
    EXPECT_EQ(activityOf(3), manager->CurrentACtivity.get());
    EXPECT_EQ(save, manager->saveManager.get());
    EXPECT_EQ(5u, manager->Activity.size());
    EXPECT_EQ(2, manager->currentActiveLevel);
    EXPECT_TRUE(log.contains("3"));
    EXPECT_EQ(0u, errorsAndWarnings());
}

TEST_F(ActivityManagerTest, NextActivityLoadMovesOnAndCancelsThePendingCompletion) {
    scene(5, 3);
    frames(1);
    activityOf(3)->ActivityComplete(2);
    // Half a second at 60 frames a second, so the completion asked for with a delay of 2 is still
    // waiting when the level is left.
    frames(30);
    manager->NextActivityLoad();
    EXPECT_EQ(4, store().getInt(Keys::Activity));
    EXPECT_EQ((Flags{false, false, false, false, true}), active());
    EXPECT_EQ(activityOf(4), manager->CurrentACtivity.get());
    // Runs well past the moment the completion was due. A count of 0 shows that it was dropped and
    // not merely late.
    until(world.time().time + 3);
    EXPECT_EQ(0, completes[3]);
}

TEST_F(ActivityManagerTest, NextActvityPrefOnlySavesTheNextIndex) {
    scene(5, 3);
    frames(1);
    manager->NextActvityPref();
    EXPECT_EQ(4, store().getInt(Keys::Activity));
    EXPECT_EQ((Flags{false, false, false, true, false}), active());
}

TEST_F(ActivityManagerTest, AdvancingPastTheLastLevelIsRefused) {
    scene(5, 4);
    frames(1);
    manager->NextActvityPref();
    manager->NextActivityLoad();
    EXPECT_EQ(4, store().getInt(Keys::Activity));
    EXPECT_EQ((Flags{false, false, false, false, true}), active());
    // One report for each of the two refused calls; the saved index stays at 4 and the last level
    // stays on.
    EXPECT_EQ(2u, errorsAndWarnings());
}

// The saved index is clamped to 0..4 and the clamped value is written back: 7 and 5 both become 4,
// and -2 becomes 0. The value 5 checks the first index past the end.
TEST_F(ActivityManagerTest, ASavedIndexOutsideTheLevelsPlaysTheNearestOne) {
    struct Case {
        int saved;
        int played;
    };
    for (Case c : {Case{7, 4}, Case{5, 4}, Case{-2, 0}}) {
        SCOPED_TRACE(c.saved);
        store().setInt(Keys::Activity, c.saved);
        // Only the first case goes through initialisation. The later ones keep the scene and call
        // NextActivity, which plays the stored index without adding to it, so both ways in are
        // held to the same clamping.
        if (!manager) {
            scene(5, c.saved);
            frames(1);
        } else {
            manager->NextActivity();
        }
        Flags expected(5, false);
        expected[static_cast<size_t>(c.played)] = true;
        EXPECT_EQ(expected, active());
        EXPECT_EQ(c.played, store().getInt(Keys::Activity));
        EXPECT_EQ(activityOf(c.played), manager->CurrentACtivity.get());
    }
    EXPECT_EQ(3u, errorsAndWarnings());
}

TEST_F(ActivityManagerTest, AnEmptyContainerLeavesTheRestOfTheSceneWorking) {
    scene(0, 0);
    // A manager created after the activity manager still initialises.
    auto* label = world.createObject("Cash")->addComponent<Text>();
    auto* laterSave = world.createObject("LaterSave")->addComponent<SaveManager>();
    laterSave->Cashtxt.emplace_back(label);
    frames(2);
    EXPECT_EQ("$0", label->text);
    EXPECT_EQ(nullptr, manager->CurrentACtivity.get());
    // With no levels there is nothing to draw, move on to or fail, so these calls must return
    // without a crash and leave the saved index at 0.
    manager->RandomLevel();
    manager->NextActivityLoad();
    manager->CurrentActivityFailed();
    EXPECT_EQ(0, store().getInt(Keys::Activity));
}

// The furthest level goes up by one only when the saved level equals it: unlocked 3 and saved 3
// gives 4, while replaying level 2 leaves it at 3.
TEST_F(ActivityManagerTest, NexActivityUnlockRaisesTheFurthestLevelOnlyWhenPlayingIt) {
    struct Case {
        int unlocked;
        int saved;
        int after;
    };
    scene(5, 0);
    frames(1);
    for (Case c : {Case{3, 3, 4}, Case{3, 2, 3}, Case{0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.unlocked << " " << c.saved);
        store().setInt(Keys::UnlockedLevels, c.unlocked);
        store().setInt(Keys::Activity, c.saved);
        manager->NexActivityUnlock();
        EXPECT_EQ(c.after, store().getInt(Keys::UnlockedLevels));
    }
    // The form that takes a number uses it directly in the key, so 6 sets LevelStatus6.
    manager->NexActivityUnlock(6);
    EXPECT_EQ(1, store().getInt("LevelStatus6"));
}

TEST_F(ActivityManagerTest, UnlockNextLevelUnlocksTheLevelAfterThePlayedOneAndNothingPastTheLast) {
    scene(5, 0);
    frames(1);
    for (int saved : {0, 2, 3}) {
        store().setInt(Keys::Activity, saved);
        manager->UnlockNextLevel();
        EXPECT_EQ(1, store().getInt("LevelStatus" + std::to_string(saved + 1))) << saved;
    }
    // Index 4 is the last of five levels, so no key for a level 5 may appear.
    store().setInt(Keys::Activity, 4);
    manager->UnlockNextLevel();
    EXPECT_FALSE(store().hasKey("LevelStatus5")) << "no level after the last";
}

// Twelve levels are built so that the limit seen here is the fixed one and not the end of the
// list: from 8 the key LevelStatus9 is set, but from 9 nothing is unlocked although level 10
// exists.
TEST_F(ActivityManagerTest, SkipLevelUnlocksTheNextLevelUpToLevelNine) {
    scene(12, 8);
    frames(1);
    manager->SkipLevel();
    EXPECT_EQ(1, store().getInt("LevelStatus9"));
    EXPECT_EQ(8, manager->currentActiveLevel);

    // Removed so that the scan of the keys below would catch any status key the second call
    // writes.
    store().deleteKey("LevelStatus9");
    store().setInt(Keys::Activity, 9);
    manager->SkipLevel();
    // The current level follows the saved index even when nothing is unlocked.
    EXPECT_EQ(9, manager->currentActiveLevel);
    for (const auto& key : store().keys())
        EXPECT_EQ(std::string::npos, key.find("LevelStatus")) << key;
}

TEST_F(ActivityManagerTest, RandomLevelSwitchesOnADrawnLevelAndLeavesTheCurrentOne) {
    scene(5, 1);
    frames(1);
    std::set<int> drawn;
    for (int i = 0; i < 60; ++i) {
        manager->RandomLevel();
        int index = store().getInt(Keys::Activity);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 5);
        drawn.insert(index);
        EXPECT_TRUE(levels[static_cast<size_t>(index)]->activeSelf());
        EXPECT_EQ(activityOf(index), manager->CurrentACtivity.get());
        EXPECT_TRUE(levels[1]->activeSelf()) << "the level that was on stays on";
    }
    // With even draws, the chance that 60 of them miss one of the five levels is below one in a
    // hundred thousand.
    EXPECT_EQ(5u, drawn.size());
}

TEST_F(ActivityManagerTest, AHudCountdownStopsWhenTheLevelThatStartedItIsSwitchedOff) {
    scene(3, 0);
    auto* timer = world.createObject("Timer", &hud->gameObject())->addComponent<Text>();
    hud->timerText = timer;
    frames(1);
    // Everything the countdown label shows from now on, once per change.
    std::vector<std::string> seen;
    auto play = [&](double seconds) {
        double end = world.time().time + seconds;
        // The small margin keeps rounding in the summed time from adding an extra frame at the
        // end.
        while (world.time().time + 1e-6 < end) {
            frames(1);
            if (seen.empty() || seen.back() != timer->text) seen.push_back(timer->text);
        }
    };
    hud->StartTimer(30); // what level 0's OnInit does in data
    play(2.5);
    // 30 shows at once, 29 after one second and 28 after two, so 28 is still up at 2.5 s.
    EXPECT_EQ("00:28", timer->text);

    // The next level in the same scene: the old countdown is gone by the next
    // frame, takes its value down and does not write over the new level's own.
    manager->NextActivityLoad();
    frames(1);
    EXPECT_EQ("", timer->text);
    hud->StartTimer(5);
    // Starts the record with the text StartTimer wrote at once. Any value from the old countdown,
    // such as 00:27, would then show up as an extra entry.
    seen = {timer->text};
    play(4.5);
    EXPECT_EQ((std::vector<std::string>{"00:05", "00:04", "00:03", "00:02", "00:01"}), seen);

    // Switched off before it ends, the countdown neither finishes nor hides the label.
    manager->NextActivityLoad();
    seen.clear();
    play(10);
    // Ten seconds are longer than the five-second countdown had left, so a countdown still alive
    // would have written something by now.
    EXPECT_EQ((std::vector<std::string>{""}), seen);
    EXPECT_TRUE(timer->gameObject().activeSelf());

    // A countdown of a level that outlives the HUD ends quietly.
    hud->StartTimer(5);
    world.destroy(&hud->gameObject()); // the label goes with it
    // Seven seconds cover the five-second countdown and the second for which its last value stays
    // up.
    frames(7 * 60);
    EXPECT_EQ(0u, errorsAndWarnings());
}

TEST_F(ActivityManagerTest, CurrentActivityFailedFailsTheLevelThatIsOn) {
    scene(3, 1);
    int fails = 0;
    activityOf(1)->OnFailed.addListener([&] { ++fails; });
    frames(1);
    manager->CurrentActivityFailed();
    EXPECT_EQ(1, fails);
    EXPECT_TRUE(failedPanel->activeSelf());
}

} // namespace
