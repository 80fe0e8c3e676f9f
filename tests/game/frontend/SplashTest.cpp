/*
 * Tests the start of the game: the splash that waits for a connection before it loads the menu,
 * panels that close by themselves, and the ad objects that outlive a scene load. The splash tests
 * share a fixture that steps the world in tenths of a second and records when the menu's root
 * first appears and whether the alert was ever shown. A callback run before each step lets a test
 * cut or restore the connection at a chosen moment.
 */
#include "game/frontend/Splash.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "game/frontend/GoAwayAtEscapeKey.h"
#include "game/frontend/ads/AdViewTest.h"
#include "game/frontend/ads/InterstitialAdTest.h"
#include "game/frontend/ads/VideoAdController.h"
#include "game/frontend/load.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace game {
namespace {

// Supplies a stand-alone MainMenu scene with a single named root. Finding that root in the world
// is how a test knows the menu has loaded.
class SplashTest : public ::testing::Test {
protected:
    SplashTest() {
        engine.set(engine::KeyValueStore::inMemory(engine.log()));
        world.scenes().addScene("MainMenu",
                                [](engine::World& w, std::vector<engine::GameObject*>& roots, std::string&) {
                                    roots.push_back(w.createDetached("Menu root"));
                                    return true;
                                });
    }
    // Builds the splash with the connection as given and plays frames of 0.1 s, calling
    // `during` before each frame with the game time elapsed.
    void play(bool online, double seconds, const std::function<void(double)>& during = {}) {
        // The connection is set before the Splash component exists, so its first look at the
        // network already sees the wanted state.
        device().setReachabilityOverride(online);
        engine::GameObject* root = world.createObject("Splash");
        alert = world.createObject("Alert", root);
        alert->setActive(false);
        root->addComponent<Splash>()->Alert = alert;
        for (double t = 0; t < seconds; t += 0.1) {
            if (during) during(t);
            world.step(0.1f);
            // The alert is tested before it is read, since it may be gone once the menu has taken
            // the splash's place.
            if (alert && alert->activeSelf()) alertSeen = true;
            // The step just run ends at t + 0.1, so that is the time noted, and only for the first
            // sighting.
            if (!menuAt && world.find("Menu root")) menuAt = t + 0.1;
        }
    }
    engine::Device& device() { return engine.get<engine::Device>(); }

    engine::Engine engine;
    engine::World& world = engine.world();
    engine::Ref<engine::GameObject> alert;
    bool alertSeen = false;
    std::optional<double> menuAt;
};

TEST_F(SplashTest, WithAConnectionTheMenuLoadsAfterTwoSeconds) {
    play(true, 3);
    ASSERT_TRUE(menuAt);
    // The tolerance accepts 1.85 to 2.35 s, which leaves room for a frame or two of delay around
    // the two-second wait.
    EXPECT_NEAR(*menuAt, 2.1, 0.25);
    EXPECT_FALSE(alertSeen);
    EXPECT_TRUE(device().keptAwake());
}

TEST_F(SplashTest, WithoutOneTheAlertWaitsForIt) {
    play(false, 6, [&](double t) {
        // Since t is a sum of 0.1 steps it may miss 3.0 exactly; the window picks the one frame
        // nearest to it.
        if (t >= 2.95 && t < 3.05) device().setReachabilityOverride(true);
        if (t > 1 && t < 2.9) {
            EXPECT_TRUE(alert->activeSelf());
        }
        if (t > 3.1 && t < 4.9) {
            EXPECT_FALSE(alert->activeSelf()) << t;
        }
    });
    ASSERT_TRUE(menuAt);
    // The two seconds count from the return of the connection: back at 3.0, menu at about 5.1.
    EXPECT_NEAR(*menuAt, 5.1, 0.25);
}

TEST_F(SplashTest, LosingTheConnectionDuringTheWaitStillLoadsTheMenu) {
    play(true, 3, [&](double t) {
        // The loss comes halfway through the wait. The alert shows, yet the menu still arrives at
        // the usual time, so the wait is not started again.
        if (t > 0.95 && t < 1.05) device().setReachabilityOverride(false);
    });
    EXPECT_TRUE(alertSeen);
    ASSERT_TRUE(menuAt);
    EXPECT_NEAR(*menuAt, 2.1, 0.25);
}

TEST_F(SplashTest, GoingToTheBackgroundQuits) {
    play(false, 0.5);
    EXPECT_FALSE(device().quitRequested());
    // No frame is stepped after the pause, so the quit request must be made by the pause
    // notification itself.
    device().setPaused(true);
    EXPECT_TRUE(device().quitRequested());
}

TEST(SelfClosingPanels, CloseAfterFourSecondsOrOnTheBackKey) {
    engine::Engine engine;
    engine::World& world = engine.world();
    engine::GameObject* timed = world.createObject("Timed");
    timed->addComponent<load>();
    engine::GameObject* back = world.createObject("Back");
    back->addComponent<GoAwayAtEscapeKey>();
    // 39 steps make 3.9 s, just short of the limit. The two after the check pass 4 s with a step
    // to spare for rounding.
    for (int i = 0; i < 39; ++i)
        world.step(0.1f);
    EXPECT_TRUE(timed->activeSelf());
    world.step(0.1f);
    world.step(0.1f);
    EXPECT_FALSE(timed->activeSelf());

    engine::Input& input = engine.get<engine::Input>();
    // The second round opens the same panel again, to show that closing it once does not stop it
    // from answering the key later.
    for (int round = 0; round < 2; ++round) {
        back->setActive(true);
        input.beginFrame();
        input.pressKey("escape");
        world.step(0.1f);
        input.endFrame();
        EXPECT_TRUE(back->activeSelf()) << "pressing is not enough";
        input.beginFrame();
        input.releaseKey("escape");
        world.step(0.1f);
        input.endFrame();
        EXPECT_FALSE(back->activeSelf()) << "released: closed, round " << round;
    }
}

} // namespace
} // namespace game

namespace game {
namespace {

// The splash's ad wrappers are kept across scene loads; coming back to the
// splash keeps that one set and drops the scene's new copy whole.
TEST(SplashReload, LoadingTheSplashAgainKeepsOneSetOfAdWrappers) {
    test_support::ShippedGame game;
    game.engine.set(engine::KeyValueStore::inMemory(game.engine.log()));
    game.engine.get<engine::Device>().setReachabilityOverride(true);
    auto count = [&](const char* name) {
        int n = 0;
        game.world().forEachObject([&](engine::GameObject& o) { n += o.name() == name; });
        return n;
    };
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(game.load("Splash"));
        // Half a second is less than the splash's two-second wait, so the second load starts from
        // the splash and not from the menu.
        game.run(0.5f);
    }
    for (const char* name : {"Ads", "Interstitial Network", "Analytics", "Big", "Ban"})
        EXPECT_EQ(1, count(name)) << name;
    EXPECT_EQ(1u, game.world().findAll<InterstitialAdTest>(true).size());
    EXPECT_EQ(1u, game.world().findAll<AdViewTest>(true).size());
    EXPECT_EQ(1u, game.world().findAll<VideoAdController>(true).size());
}

} // namespace
} // namespace game
