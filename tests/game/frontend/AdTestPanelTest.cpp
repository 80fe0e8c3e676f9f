/*
 * Presses the buttons of the ad test panels through the screen GUI and checks the stage, the
 * networks, the store, the log and the analytics hits that reach a local HTTP server. A click
 * looks a button up by its label, so a frame has to run first for the panel to draw its controls.
 * The fixture puts a store, an analytics client, a ShowIndieAds panel and the ad wrappers into one
 * engine. The last test does without the fixture and gives each button a bare engine, to see how a
 * failing button is handled.
 */
#include "engine/ads/AdNetworks.h"
#include "engine/ads/AdStage.h"
#include "engine/ads/IncentiveNetwork.h"
#include "engine/ads/MediationNetwork.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/ScreenGui.h"
#include "game/core/Keys.h"
#include "game/frontend/GoogleAnalytics.h"
#include "game/frontend/ads/AddIds.h"
#include "game/frontend/ads/ShowGameAds.h"
#include "game/frontend/ads/ShowIndieAds.h"
#include "tests/support/AdWrappers.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace game {
namespace {

using engine::AdFormat;

class AdTestPanel : public ::testing::Test {
protected:
    AdTestPanel() {
        engine.set(engine::KeyValueStore::inMemory(engine.log()));
        // Set before the analytics component is created and before the first frame, so no hit can
        // go out to another endpoint.
        AddIds::AnalyticsEndpoint = server.endpoint();
        world.createObject("Analytics")->addComponent<GoogleAnalytics>();
        world.createObject("Panel")->addComponent<ShowIndieAds>();
        frame();
    }
    // The endpoint is static and outlives the fixture, while the server does not; clearing it
    // keeps a later test from sending to a server that is gone.
    ~AdTestPanel() override { AddIds::AnalyticsEndpoint.clear(); }

    // Input is opened and closed around the step, so a press or release queued beforehand belongs
    // to exactly one frame.
    void frame() {
        input.beginFrame();
        world.step(1.0f / 60.0f);
        input.endFrame();
    }
    // Presses and releases the pointer over the button with `label`.
    void click(const std::string& label) {
        engine::Vec2 centre;
        // A missing label fails the test but returns only from click; the test body goes on after
        // it.
        ASSERT_TRUE(engine.get<engine::ScreenGui>().find(label, centre)) << label;
        input.pressMouseButton(0, centre);
        // Press and release each get a frame of their own, so the GUI sees the button go down and
        // then up at the same point.
        frame();
        input.releaseMouseButton(0, centre);
        frame();
    }
    std::vector<std::string> screensSent() {
        std::vector<std::string> screens;
        // Hits arrive in real time, not world time: 300 rounds of at least 2 ms wait 0.6 s or
        // more, while the world advances 5 s. The result holds every hit since the server was
        // created, not just those of the last click.
        for (int i = 0; i < 300; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (auto& hit : server.hits())
            screens.push_back(hit.get_param_value("cd"));
        return screens;
    }
    engine::AdNetworks& ads() { return engine.get<engine::AdNetworks>(); }

    // Declared before the engine, so the server is up first and is destroyed after everything that
    // sends to it.
    test_support::LocalHttpServer server;
    engine::Engine engine;
    engine::World& world = engine.world();
    engine::Input& input = engine.get<engine::Input>();
    test_support::AdWrappers wrappers{world};
};

// Only the two ends are compared. From 300 to 1500 there are eight gaps for nine buttons, so an
// even column has one every 150 units.
TEST_F(AdTestPanel, TheButtonsStandInOneColumn) {
    const auto& controls = engine.get<engine::ScreenGui>().controls();
    ASSERT_EQ(controls.size(), 9u);
    EXPECT_EQ(controls.front().label, "Show_Admob");
    EXPECT_EQ(controls.front().rect, (engine::Rect{700, 300, 500, 70}));
    EXPECT_EQ(controls.back().label, "Show_IronLovingBanner");
    EXPECT_EQ(controls.back().rect, (engine::Rect{700, 1500, 500, 70}));
}

TEST_F(AdTestPanel, AnIncentiveRequestWithNothingReadyStillLogsItsScreen) {
    ads().incentive().initialize();
    click("Show_Applovin");
    EXPECT_FALSE(engine.get<engine::AdStage>().fullScreenShowing());
    // Comparing the whole list also shows that the screen was sent once and that nothing else was.
    EXPECT_EQ(screensSent(), std::vector<std::string>{"AppLovin"});
}

TEST_F(AdTestPanel, TheMediationInterstitialIsLoadedAgainAfterItShows) {
    // The first interstitial is ready with no frame run, while a later load takes 0.05 s. The
    // click's two frames last about 0.033 s, so the reload is still under way when readiness is
    // checked after it.
    ads().behaviour("mediation", AdFormat::Interstitial) = {.ready = true, .loadSeconds = 0.05f};
    ads().mediation().init("1a2b3c4d", {});
    ads().mediation().loadInterstitial();
    ASSERT_TRUE(ads().mediation().isInterstitialReady());
    click("Show_IronSourceInter");
    EXPECT_EQ(engine.get<engine::AdStage>().fullScreenTitle(), "Ad: Mediation network interstitial");
    EXPECT_FALSE(ads().mediation().isInterstitialReady());
    // Ten frames are about 0.17 s, well past the load time of 0.05 s.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_TRUE(ads().mediation().isInterstitialReady()) << "a new one was asked for";
}

TEST_F(AdTestPanel, BannersShowAtTheTopAndTheBottomTogether) {
    ads().behaviour("placement", AdFormat::Banner).ready = true;
    click("Show_Banners");
    auto& stage = engine.get<engine::AdStage>();
    EXPECT_TRUE(wrappers.bannerStrip->activeSelf()) << "the in-house fallback at the top";
    EXPECT_EQ(stage.bannerAt(engine::AdStage::Edge::Bottom), "Placement network");
    EXPECT_EQ(engine.find<engine::KeyValueStore>()->getInt(Keys::PAK), 1);
}

// A scene that holds a panel and nothing it reaches for: no ad wrappers, no analytics client, no "Big" or
// "Ban". Every button fails inside; the game goes on, and the failure is a line that names the button.
TEST(AdTestPanelFailures, AFailingButtonIsLoggedAndTheFrameGoesOn) {
    struct Case {
        const char* label;
        // A function rather than a type, because the rows use two different panel components.
        std::function<void(engine::GameObject&)> addPanel;
    };
    auto indie = [](engine::GameObject& o) { o.addComponent<ShowIndieAds>(); };
    auto game = [](engine::GameObject& o) { o.addComponent<ShowGameAds>(); };
    const Case cases[] = {
        {"Show_Admob", indie},
        {"Show_Video", indie},
        {"Show_FB_Inter", indie},
        {"ShowFBReward", indie},
        {"Show_Applovin", indie},
        {"Show_IronSource", indie},
        {"Show_IronSourceInter", indie},
        {"Show_Banners", indie},
        {"Show_IronLovingBanner", indie},
        {"Show_Ads", game},
        {"Show_Rewarded_Ads", game},
        {"Show_Amazon_Ads", game},
        {"Load FB Native Scene", game},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new engine per case, so that an error line found in its log can come only from this
        // button.
        engine::Engine engine;
        engine.log().setEcho(false);
        // The store is supplied even here, so its absence is not what makes a button fail.
        engine.set(engine::KeyValueStore::inMemory(engine.log()));
        engine::World& world = engine.world();
        engine::Input& input = engine.get<engine::Input>();
        c.addPanel(*world.createObject("Panel"));
        auto frame = [&] {
            input.beginFrame();
            world.step(1.0f / 60.0f);
            input.endFrame();
        };
        frame();
        auto& gui = engine.get<engine::ScreenGui>();
        // Counted before the click, to show afterwards that the failure did not cut the drawing
        // short.
        const size_t buttons = gui.controls().size();
        engine::Vec2 centre;
        ASSERT_TRUE(gui.find(c.label, centre));

        // The failure may come with the press or with the release, so both frames are guarded; the
        // third shows that the loop carries on afterwards.
        input.pressMouseButton(0, centre);
        EXPECT_NO_THROW(frame());
        input.releaseMouseButton(0, centre);
        EXPECT_NO_THROW(frame());
        EXPECT_NO_THROW(frame());
        EXPECT_EQ(gui.controls().size(), buttons) << "every button is still drawn";
        bool named = false;
        // The label is searched for with its quotes: without them, a line about
        // "Show_IronSourceInter" would also pass for "Show_IronSource".
        for (const engine::LogLine& line : engine.log().lines())
            named = named || (line.level == engine::LogLevel::Error &&
                              line.text.find(std::string("\"") + c.label + "\"") != std::string::npos);
        EXPECT_TRUE(named) << "no error names the button";
    }
}

} // namespace
} // namespace game
