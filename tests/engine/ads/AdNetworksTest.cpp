/*
 * Runs the ad networks of a fresh engine against scripted behaviour and checks what callers and
 * the player get to see. A test sets an AdBehaviour for a network and format, asks that network to
 * load or show, and steps the world so that simulated latency and countdowns pass. The results
 * come back through callbacks, return values and AdStage, which holds the full-screen overlay and
 * the banner at each edge. Settings parsing and the pacing rule are checked from tables of cases.
 * Later tests also cover what an ad does to game time, input and sound.
 */
#include "engine/ads/AdNetworks.h"

#include "engine/ads/AdStage.h"
#include "engine/ads/IncentiveNetwork.h"
#include "engine/ads/MediationNetwork.h"
#include "engine/ads/PlacementNetwork.h"
#include "engine/ads/VideoNetwork.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/GamePause.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// GoogleTest builds a new fixture for each test, so behaviours and stage settings do not carry
// over. The engine must stay declared before the two references, because members are initialised
// in declaration order and both are fetched from it.
class AdNetworksTest : public ::testing::Test {
protected:
    // One step is 0.1 s of world time, so frames(11) is 1.1 s, one step past a countdown of 1 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.world().step(0.1f);
    }
    Engine engine;
    AdNetworks& ads = engine.get<AdNetworks>();
    AdStage& stage = engine.get<AdStage>();
};

// Each row scripts the same placement anew and follows one load from before its latency to after
// it.
TEST_F(AdNetworksTest, LoadResultsFollowTheBehaviourAfterItsLatency) {
    struct Case {
        const char* name;
        bool ready;
        bool loadFails;
        bool loadedAfter;
        std::string failure;
    } cases[] = {
        {"fills", false, false, true, ""},
        {"already ready", true, false, true, ""},
        {"no fill", false, true, false, "No fill"},
    };
    for (const Case& c : cases) {
        // Set field by field: a table of these structs made with designated
        // initialisers trips a false -Wmaybe-uninitialized in GCC 12 at -O3.
        AdBehaviour& behaviour = ads.behaviour("placement", AdFormat::Interstitial);
        // Assigning through the reference resets the stored behaviour, so nothing set for the
        // previous row, nor used up by it, reaches this one.
        behaviour = AdBehaviour{};
        behaviour.ready = c.ready;
        behaviour.loadSeconds = 0.3f;
        behaviour.loadFails = c.loadFails;
        behaviour.loadError = "No fill";
        auto ad = ads.placement().createInterstitial("123_456");
        bool loaded = false;
        std::string failed;
        ad->callbacks.loaded = [&] { loaded = true; };
        ad->callbacks.failed = [&](const std::string& e) { failed = e; };
        ad->load();
        frames(2); // 0.2 s: not yet
        EXPECT_EQ(loaded, false) << c.name;
        EXPECT_EQ(ad->isLoaded(), c.ready) << c.name;
        // Five steps make 0.5 s in all, past the 0.3 s latency with room for rounding in the
        // summed steps.
        frames(3);
        EXPECT_EQ(ad->isLoaded(), c.loadedAfter) << c.name;
        // The callback announces a load that has finished. An ad that was ready from the start is
        // loaded already and gets no call: for that row the right side is true && !true, which is
        // false.
        EXPECT_EQ(loaded, c.loadedAfter && !c.ready) << c.name;
        EXPECT_EQ(failed, c.failure) << c.name;
    }
}

// Covers both ways an ad can end while its load is still running: dispose() with the object kept,
// and destruction of the object itself. The callbacks hold references to locals, so a late call
// could also reach a variable that is gone.
TEST_F(AdNetworksTest, ADisposedAdNeverCallsBack) {
    auto ad = ads.placement().createRewardedVideo("1_2");
    bool called = false;
    ad->callbacks.loaded = [&] { called = true; };
    ad->load();
    ad->dispose();
    frames(10);
    EXPECT_FALSE(called);
    auto gone = ads.placement().createRewardedVideo("1_2");
    gone->callbacks.loaded = [&] { called = true; };
    gone->load();
    // Dropping the owning pointer without dispose() has to cancel the pending callback as well.
    gone.reset();
    frames(10);
    EXPECT_FALSE(called);
}

TEST_F(AdNetworksTest, ShownAdsAreOverlaysThePlayerCloses) {
    ads.behaviour("placement", AdFormat::Rewarded).ready = true;
    ads.behaviour("placement", AdFormat::Interstitial).ready = true;
    // With a countdown of 1 s the first attempt to close comes too early, and the 11 steps further
    // down pass it.
    stage.rewardedCountdownSeconds = 1.0f;

    auto rewarded = ads.placement().createRewardedVideo("1_2");
    int closed = 0;
    rewarded->callbacks.closed = [&](AdStage::Outcome o) {
        EXPECT_EQ(o, AdStage::Outcome::Completed);
        ++closed;
    };
    ASSERT_TRUE(rewarded->show());
    EXPECT_TRUE(stage.fullScreenShowing());
    EXPECT_EQ(stage.fullScreenTitle(), "Ad: Placement network rewarded video");
    EXPECT_FALSE(rewarded->isLoaded()) << "a shown ad is used up";
    // The walk covers the whole world and keeps the last object named Close. The same pointer is
    // read again for the interstitial below, so the test relies on the overlay using one button
    // for both ads.
    GameObject* close = nullptr;
    engine.world().forEachObject([&](GameObject& o) {
        if (o.name() == "Close") close = &o;
    });
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->activeSelf()) << "no closing before the countdown ends";
    // A request to close during the countdown is refused: the overlay stays, and the closed
    // callback must not run, which the final count of 1 confirms.
    stage.closeFullScreen();
    EXPECT_TRUE(stage.fullScreenShowing());
    frames(11);
    EXPECT_TRUE(close->activeSelf());
    // This time the ad is closed by a tap on the button, the way a player does it, so the button's
    // wiring is tested along with the stage.
    EXPECT_TRUE(engine.get<EventSystem>().tap(*close));
    EXPECT_FALSE(stage.fullScreenShowing());
    EXPECT_EQ(closed, 1);

    auto interstitial = ads.placement().createInterstitial("1_2");
    ASSERT_TRUE(interstitial->show());
    EXPECT_TRUE(close->activeSelf()) << "an interstitial closes at once";
    stage.closeFullScreen();
    EXPECT_FALSE(stage.fullScreenShowing());

    // The ad is ready, so the refusal can only come from showFails. A failed show returns false,
    // puts up no overlay and gives its reason through showFailed.
    ads.behaviour("placement", AdFormat::Interstitial) = {.ready = true, .showFails = true};
    auto failing = ads.placement().createInterstitial("1_2");
    std::string why;
    failing->callbacks.showFailed = [&](const std::string& e) { why = e; };
    EXPECT_FALSE(failing->show());
    EXPECT_FALSE(stage.fullScreenShowing());
    EXPECT_FALSE(why.empty());
}

TEST_F(AdNetworksTest, VideoClosedEarlyIsSkipped) {
    ads.behaviour("video", AdFormat::Video).ready = true;
    stage.rewardedCountdownSeconds = 1.0f;
    // The behaviour already says ready, yet the network answers no until initialize() has been
    // called.
    EXPECT_FALSE(ads.video().isReady("video")) << "not before initialisation";
    ads.video().initialize("1234567", false);
    ASSERT_TRUE(ads.video().isReady("video"));
    std::vector<VideoNetwork::ShowResult> results;
    auto record = [&](VideoNetwork::ShowResult r) { results.push_back(r); };
    // Closed with no frame in between, this show ends inside the countdown and counts as Skipped.
    // Unlike the rewarded video above, a video can be closed early.
    ads.video().show("video", record);
    stage.closeFullScreen();
    // The second show is served without ready being set again. After 1.1 s the countdown is over,
    // so closing now gives Finished.
    ads.video().show("video", record);
    frames(11);
    stage.closeFullScreen();
    ads.behaviour("video", AdFormat::Video).ready = false;
    // With nothing ready the same callback still gets an answer, Failed, so a caller waiting for a
    // result is not left hanging.
    ads.video().show("video", record);
    using R = VideoNetwork::ShowResult;
    EXPECT_EQ(results, (std::vector<R>{R::Skipped, R::Finished, R::Failed}));
}

// No placement name asks for the network's default placement, as the test
// panel's video button does.
TEST_F(AdNetworksTest, VideoServesItsDefaultPlacementForNoName) {
    ads.video().initialize("1234567", false);
    // Readiness is tried both ways, so an answer that ignores the behaviour would fail one round.
    for (bool ready : {true, false}) {
        ads.behaviour("video", AdFormat::Video).ready = ready;
        EXPECT_EQ(ready, ads.video().isReady(""));
        EXPECT_EQ(ready, ads.video().isReady("video"));
    }
    ads.behaviour("video", AdFormat::Video).ready = true;
    std::vector<VideoNetwork::ShowResult> results;
    ads.video().show("", [&](VideoNetwork::ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(stage.fullScreenShowing());
    stage.closeFullScreen();
    ASSERT_EQ(1u, results.size());
    // The test leaves the countdown at its default, so it asks only that the video was served, not
    // whether closing it at once counted as skipped or finished.
    EXPECT_NE(VideoNetwork::ShowResult::Failed, results[0]);
}

TEST_F(AdNetworksTest, BannersShowAtTheirEdgeAndReportTaps) {
    ads.behaviour("placement", AdFormat::Banner) = {.ready = false, .loadSeconds = 0.1f};
    auto banner = ads.placement().createBanner("1_2");
    banner->edge = AdStage::Edge::Bottom;
    int clicks = 0;
    // The banner shows itself from its own loaded callback, so show() has to work while that
    // callback is running.
    banner->callbacks.loaded = [&] { banner->show(); };
    banner->callbacks.clicked = [&] { ++clicks; };
    banner->load();
    // Two steps are 0.2 s, past the 0.1 s load time, so the banner has loaded and shown itself by
    // now.
    frames(2);
    EXPECT_EQ(stage.bannerAt(AdStage::Edge::Bottom), "Placement network");
    EXPECT_TRUE(engine.get<EventSystem>().tap(*engine.world().find("/AdOverlay/BannerBottom")));
    EXPECT_EQ(clicks, 1);
    banner->dispose();
    EXPECT_EQ(stage.bannerAt(AdStage::Edge::Bottom), "");

    MediationNetwork& mediation = ads.mediation();
    mediation.init("1a2b3c4d", {"rewardedVideo", "interstitial", "offerwall", "banner"});
    mediation.loadBanner();
    // Display is asked for in the same frame as the load. The request has to lead to a visible
    // banner within the 0.6 s that follow.
    mediation.displayBanner();
    frames(6);
    EXPECT_TRUE(mediation.bannerShown());
    EXPECT_EQ(stage.bannerAt(AdStage::Edge::Top), "Mediation network");
    ads.incentive().initialize();
    ads.behaviour("incentive", AdFormat::Banner).ready = true;
    ads.incentive().showBanner();
    EXPECT_EQ(stage.bannerAt(AdStage::Edge::Top), "Incentive network")
        << "the last banner shown takes the edge";
    // Both networks let go before the edge is read again. Whether the mediation banner returns
    // once the incentive one hides is therefore not pinned down here.
    ads.incentive().hideBanner();
    mediation.destroyBanner();
    EXPECT_EQ(stage.bannerAt(AdStage::Edge::Top), "");
}

TEST_F(AdNetworksTest, SettingsAreCheckedWithTheirPath) {
    std::string error;
    // The good file comes first, because its ready flag is what the rejected files below must
    // leave in place.
    ASSERT_TRUE(ads.parseSettings(R"({"rewardedCountdownSeconds": 2,
        "networks": {"video": {"video": {"ready": true, "loadSeconds": 0}}}})",
                                  "ads.json", error))
        << error;
    EXPECT_TRUE(ads.behaviour("video", AdFormat::Video).ready);
    EXPECT_FLOAT_EQ(stage.rewardedCountdownSeconds, 2);
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"[", "ads.json: $: not valid JSON"},
        {R"({"networks": {"other": {}}})", "ads.json: $.networks.other: unknown network"},
        {R"({"networks": {"video": {"poster": {}}}})", "ads.json: $.networks.video.poster: unknown format"},
        {R"({"networks": {"video": {"video": {"ready": 1}}}})",
         "ads.json: $.networks.video.video.ready: expected true"},
        {R"({"networks": {"video": {"video": {"loadSeconds": -1}}}})",
         "ads.json: $.networks.video.video.loadSeconds: expected a number"},
        {R"({"countdown": 1})", "ads.json: $.countdown: unknown field"},
        {R"({"interstitialPacing": {"everyRequests": 0}})",
         "ads.json: $.interstitialPacing.everyRequests: expected a whole number"},
        {R"({"interstitialPacing": {"everyRequests": 2.5}})",
         "ads.json: $.interstitialPacing.everyRequests: expected a whole number"},
        {R"({"interstitialPacing": {"minSeconds": -3}})",
         "ads.json: $.interstitialPacing.minSeconds: expected a number"},
        {R"({"interstitialPacing": {"levels": 3}})", "ads.json: $.interstitialPacing.levels: unknown field"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(ads.parseSettings(c.text, "ads.json", error)) << c.text;
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // expected text may leave out the end of a message but not its file name or path.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(ads.behaviour("video", AdFormat::Video).ready) << "a bad file changes nothing";
        // The good file did not mention pacing, so 1 is the default, and a rejected everyRequests
        // of 0 or 2.5 must not replace it.
        EXPECT_EQ(ads.interstitialPacing().everyRequests, 1) << "a bad file changes nothing";
    }
    ASSERT_TRUE(ads.parseSettings(R"({"interstitialPacing": {"everyRequests": 3, "minSeconds": 90}})",
                                  "ads.json", error))
        << error;
    EXPECT_EQ(ads.interstitialPacing().everyRequests, 3);
    EXPECT_FLOAT_EQ(ads.interstitialPacing().minSeconds, 90);
}

// Both conditions must hold, and both are measured from the last ad shown, not from the last
// request. With 1 request and 60 s, the request at 61 shows, 100 is held back after 39 s, and 125
// shows after 64 s. The first ad does not wait for the clock: with 3 requests and 60 s it shows at
// second 2.
TEST(AdPacingTest, RequestsShowOnlyOnceEnoughRequestsAndSecondsHavePassed) {
    struct Case {
        const char* name;
        int every;
        float seconds;
        std::vector<double> requests; // real times of the requests
        std::string shown;            // 'x' shown, '.' held back, per request
    } cases[] = {
        {"defaults show every request", 1, 0, {0, 1, 2}, "xxx"},
        {"every third request", 3, 0, {0, 1, 2, 3, 4, 5, 6}, "..x..x."},
        {"the clock holds the third back until it has run", 3, 60, {0, 1, 2, 10, 20, 30, 40, 70}, "..x....x"},
        {"seconds alone", 1, 60, {0, 30, 59, 61, 100, 125}, "x..x.x"},
    };
    for (const Case& c : cases) {
        // A pacing object remembers its earlier requests, so each row needs its own. In the third
        // row the requests at 10, 20 and 30 meet the count, but only the one at 70, 68 s after the
        // last ad, also meets the time.
        AdPacing pacing;
        pacing.everyRequests = c.every;
        pacing.minSeconds = c.seconds;
        std::string shown;
        for (double t : c.requests)
            shown += pacing.request(t) ? 'x' : '.';
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST_F(AdNetworksTest, TheGameStandsStillUnderAFullScreenAd) {
    ads.behaviour("placement", AdFormat::Interstitial).ready = true;
    Input& input = engine.get<Input>();
    input.pressKey("w");
    frames(1);
    // Checked first so that the zero read under the ad means the input was blocked, not that the
    // key had no effect. The key stays held until the end.
    ASSERT_GT(input.axis("Vertical"), 0);
    double before = engine.world().time().time;

    auto first = ads.placement().createInterstitial("1_2");
    ASSERT_TRUE(first->show());
    frames(5);
    // Exact equality is intended: the clock must not move by even a fraction of a step.
    EXPECT_EQ(engine.world().time().time, before) << "no game time passes under the ad";
    EXPECT_EQ(input.axis("Vertical"), 0) << "the key held does not reach the game";
    EXPECT_LT(engine.get<Audio>().duck(), 1.0f);

    // An ad replacing the one shown holds the game once; closing it lets go.
    ads.behaviour("placement", AdFormat::Interstitial).ready = true;
    // The first ad is still up when this one replaces it. If each show added its own hold on the
    // game, the single close below would leave the game paused.
    auto third = ads.placement().createInterstitial("1_2");
    ASSERT_TRUE(third->show());
    stage.closeFullScreen();
    EXPECT_FALSE(engine.get<GamePause>().paused());
    // One step after the close is enough to see the clock run and the still-held key count again.
    frames(1);
    EXPECT_GT(engine.world().time().time, before);
    EXPECT_GT(input.axis("Vertical"), 0);
    EXPECT_EQ(engine.get<Audio>().duck(), 1.0f);
}

TEST_F(AdNetworksTest, AlsoWhenClosedRunsAfterTheAdsOwnHandler) {
    ads.behaviour("video", AdFormat::Video).ready = true;
    std::string order;
    // A handler offered while no ad shows is refused and dropped, so its "x" must not turn up in
    // the order string at the end.
    EXPECT_FALSE(stage.alsoWhenClosed([&](AdStage::Outcome) { order += "x"; })) << "no ad shows";
    ads.video().initialize("1", true);
    ads.video().show("video", [&](VideoNetwork::ShowResult) { order += "own "; });
    ASSERT_TRUE(stage.fullScreenShowing());
    ASSERT_TRUE(stage.alsoWhenClosed(
        [&](AdStage::Outcome o) { order += o == AdStage::Outcome::Skipped ? "skipped" : "completed"; }));
    // Closed with no frame passed, the video ends as skipped. The added handler receives that
    // outcome after the ad's own callback has run.
    stage.closeFullScreen();
    EXPECT_EQ(order, "own skipped");
}

} // namespace
} // namespace engine
