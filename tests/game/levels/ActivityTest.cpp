/*
 * Follows a single level object from being switched on to its completion or failure, counting how
 * often each of its three event lists runs. The level switches itself off in the first frame, so a
 * test begins by switching it on. Announcing and delayed completion both wait in game time, which
 * makes most tests a matter of playing frames up to just before and just after a moment. Switching
 * the level off drops what is still waiting.
 */
#include "../core/GameSceneFixture.h"

#include "engine/core/GameObject.h"
#include "game/levels/Activity.h"

using namespace engine;
using namespace game;

namespace {

struct ActivityTest : gametest::GameSceneFixture {
    Activity* activity = nullptr;
    GameObject* level = nullptr;
    GameObject* content = nullptr;
    int inits = 0, completes = 0, fails = 0;
    std::vector<double> completedAt;

    void SetUp() override {
        build();
        level = world.createObject("Level3");
        content = world.createObject("Dialogue", level);
        activity = level->addComponent<Activity>();
        activity->Cash = 250;
        activity->OnInit.addListener([this] { ++inits; });
        activity->OnComplete.addListener([this] {
            ++completes;
            completedAt.push_back(world.time().time);
        });
        activity->OnFailed.addListener([this] { ++fails; });
        // The first frame lets the level switch itself off. The log is cleared afterwards, so
        // tests can count lines from zero.
        frames(1);
        log.clear();
    }
    void switchOn() { level->setActive(true); }
};

TEST_F(ActivityTest, SwitchesItselfOffWhenCreated) {
    EXPECT_FALSE(level->activeSelf());
    EXPECT_FALSE(content->activeInHierarchy());
    EXPECT_EQ(0, inits);
}

TEST_F(ActivityTest, ZeroDelayAnnouncesOnTheNextFrame) {
    switchOn();
    EXPECT_TRUE(log.contains("Level3 Activity Start"));
    EXPECT_EQ(hud, activity->UI.get());
    EXPECT_EQ(0, inits) << "not on the frame it is enabled";
    // Even with no delay, the event list waits for the frame after the switch-on, whereas the log
    // line and the link to the HUD are there at once. The five extra frames check that it does not
    // repeat.
    frames(1);
    EXPECT_EQ(1, inits);
    frames(5);
    EXPECT_EQ(1, inits);
}

TEST_F(ActivityTest, DelayedAnnouncementAndReenabling) {
    activity->OnInitDelayTimer = 0.5f;
    switchOn();
    // Stops at 0.45 s, before the delay of 0.5 s is over. Six frames add 0.1 s and pass it.
    until(world.time().time + 0.45);
    EXPECT_EQ(0, inits);
    frames(6);
    EXPECT_EQ(1, inits);

    level->setActive(false);
    switchOn();
    frames(40);
    EXPECT_EQ(2, inits);
    EXPECT_EQ(2u, log.count("Level3 Activity Start"));

    // Announcing again does not stop an announcement under way.
    activity->OnActivityInit();
    frames(10);
    activity->OnActivityInit();
    frames(40);
    EXPECT_EQ(4, inits);
}

TEST_F(ActivityTest, CompletionOpensTheResultScreenThenRunsTheEventList) {
    switchOn();
    // The check runs inside the event list, so it proves the order: the panel must already be open
    // when the listeners are called.
    activity->OnComplete.addListener([this] { EXPECT_TRUE(completePanel->activeSelf()); });
    activity->ActivityComplete();
    EXPECT_EQ(1, completes);
    // 250 is the level's `Cash` from SetUp, which the result screen has received.
    EXPECT_EQ(250, hud->DoubleCoins);
    EXPECT_TRUE(hud->isFocus);
    EXPECT_TRUE(log.contains("Level3 Activity Completed"));
}

TEST_F(ActivityTest, FailureOpensTheFailedScreenThenRunsTheEventList) {
    switchOn();
    activity->OnFailed.addListener([this] { EXPECT_TRUE(failedPanel->activeSelf()); });
    activity->ActivityFailed();
    EXPECT_EQ(1, fails);
    EXPECT_EQ(0, completes);
}

TEST_F(ActivityTest, DelayedCompletionsEachCompleteOnce) {
    switchOn();
    double start = world.time().time;
    // The requests are made at 0 and 0.5 s with a delay of 1 s each, so they fall due at 1.0 and
    // 1.5. The second neither replaces nor postpones the first, and two frames of tolerance allow
    // for the step size.
    activity->ActivityComplete(1);
    until(start + 0.5);
    activity->ActivityComplete(1);
    until(start + 3);
    ASSERT_EQ(2u, completedAt.size());
    EXPECT_NEAR(start + 1.0, completedAt[0], 2.0 / 60);
    EXPECT_NEAR(start + 1.5, completedAt[1], 2.0 / 60);
    EXPECT_EQ(2u, log.count("Level3 Activity Completed"));
}

TEST_F(ActivityTest, SwitchingOffCancelsAPendingCompletion) {
    switchOn();
    activity->ActivityComplete(2);
    // Halfway through the 2 s delay the level goes off. The first wait passes the due time with
    // the level off, the second repeats this with it on again.
    until(world.time().time + 1);
    level->setActive(false);
    until(world.time().time + 3);
    EXPECT_EQ(0, completes);
    switchOn();
    until(world.time().time + 3);
    EXPECT_EQ(0, completes) << "a new switch-on does not bring the old completion back";
}

TEST_F(ActivityTest, NoCompletionWhileTimeStands) {
    switchOn();
    world.time().timeScale = 0;
    activity->ActivityComplete(1);
    // These 180 frames would be 3 s at normal speed, but with the time scale at 0 none of it
    // counts towards the delay. The full second is still to come, and 62 frames just cover it.
    frames(180);
    EXPECT_EQ(0, completes);
    world.time().timeScale = 1;
    frames(62);
    EXPECT_EQ(1, completes);
}

} // namespace
