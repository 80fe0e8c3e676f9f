/*
 * Sends ad requests through AddsCalling, AdViewTest and Adds against simulated networks and checks
 * which ad comes up and what the request leaves in the store. A test sets switches in an in-memory
 * key-value store, marks formats as ready in AdNetworks, makes the request, then reads the stage,
 * the in-house objects and the keys. The store has to be in the engine before the first world
 * step, because the wrappers start in that step. Tests on the fixture loop over cases in one
 * engine, so each case inherits the banners and keys of the one before; the table of request
 * chains builds a new engine per case instead.
 */
#include "engine/ads/AdNetworks.h"
#include "engine/ads/AdStage.h"
#include "engine/ads/IncentiveNetwork.h"
#include "engine/ads/MediationNetwork.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Keys.h"
#include "game/frontend/AddsCalling.h"
#include "game/frontend/ads/Adds.h"
#include "game/frontend/ads/BigImageController.h"
#include "tests/support/AdWrappers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace game {
namespace {

using engine::AdFormat;

class AdDispatch : public ::testing::Test {
protected:
    // The wrappers member is already built when this body runs, but it starts only with the step,
    // so the store is there by then.
    AdDispatch() {
        engine.set(engine::KeyValueStore::inMemory(engine.log()));
        world.step(1.0f / 60.0f); // the wrappers start
    }
    // Steps of 0.1 s make load times easy to cover: frames(3) advances 0.3 s, enough for a load of
    // 0.1 s to end.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0.1f);
    }
    // The pointer from find is dereferenced unchecked, which holds because the constructor has set
    // the store.
    engine::KeyValueStore& store() { return *engine.find<engine::KeyValueStore>(); }
    engine::AdNetworks& ads() { return engine.get<engine::AdNetworks>(); }
    engine::AdStage& stage() { return engine.get<engine::AdStage>(); }
    std::string shown() { return stage().fullScreenShowing() ? stage().fullScreenTitle() : ""; }

    // Order matters: world refers into engine and wrappers is built in world. Destruction runs the
    // other way, so the wrappers go while the engine still exists.
    engine::Engine engine;
    engine::World& world = engine.world();
    test_support::AdWrappers wrappers{world};
};

// Interstitial and rewarded requests over the store's switches and what each network
// has ready; one engine per case, as the wrappers are singletons.
TEST(AdDispatchChains, RequestsFollowTheSwitchesAndFallBackInOrder) {
    // A key left out of `keys` is expected to read 0 afterwards unless the request writes it.
    // `ready` pairs a network role with the format it can show at once.
    struct Case {
        const char* name;
        std::map<std::string, int> keys;
        std::vector<std::pair<std::string, AdFormat>> ready;
        bool rewarded;
        std::string shown; // the full-screen ad, empty for none
        bool inHouseImage;
        // Values of POP and Show_Ads after the request, since a request may write the switches as
        // well as read them.
        int popAfter, showAdsAfter;
    };
    // Two neighbouring rows show when the switches move. With Show_Ads 0, POP 0 and a video ready,
    // the video shows and both keys end at 1. With Show_Ads 0, POP 1 and no video, the request
    // falls through to the in-house image and Show_Ads stays 0.
    const Case cases[] = {
        {"alternative store, nothing ready: in-house image", {{"AmazonAds", 1}}, {}, false, "", true, 0, 0},
        {"alternative store, rewarded interstitial ready",
         {{"AmazonAds", 1}},
         {{"incentive", AdFormat::RewardedInterstitial}},
         true,
         "Ad: Incentive network rewarded interstitial",
         false,
         0,
         0},
        {"Show_Ads 2: no interstitial",
         {{"Show_Ads", 2}, {"POP", 1}},
         {{"video", AdFormat::Video}},
         false,
         "",
         false,
         1,
         2},
        {"POP 0, nothing loaded: rewarded shows nothing", {{"POP", 0}}, {}, true, "", false, 0, 0},
        {"POP 0, interstitial network empty: nothing",
         {{"Show_Ads", 1}, {"POP", 0}},
         {},
         false,
         "",
         false,
         0,
         1},
        {"interstitial network ready",
         {{"Show_Ads", 1}},
         {{"interstitial", AdFormat::Interstitial}},
         false,
         "Ad: Interstitial network interstitial",
         false,
         0,
         1},
        {"placement after the interstitial network",
         {{"Show_Ads", 1}, {"POP", 1}},
         {{"placement", AdFormat::Interstitial}},
         false,
         "Ad: Placement network interstitial",
         false,
         1,
         1},
        {"video network ready: switches become 1 first",
         {{"Show_Ads", 0}, {"POP", 0}},
         {{"video", AdFormat::Video}},
         false,
         "Ad: Video network video",
         false,
         1,
         1},
        {"video empty, fallbacks down to the in-house image",
         {{"Show_Ads", 0}, {"POP", 1}},
         {},
         false,
         "",
         true,
         1,
         0},
        {"video empty, incentive interstitial preloaded",
         {{"Show_Ads", 0}, {"POP", 1}},
         {{"incentive", AdFormat::Interstitial}},
         false,
         "Ad: Incentive network interstitial",
         false,
         1,
         0},
        {"rewarded: mediation video before the video network",
         {{"POP", 1}},
         {{"mediation", AdFormat::Rewarded}, {"video", AdFormat::Video}},
         true,
         "Ad: Mediation network rewarded video",
         false,
         1,
         0},
        {"rewarded: video network when mediation has none",
         {{"POP", 1}},
         {{"video", AdFormat::Video}},
         true,
         "Ad: Video network video",
         false,
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine fresh;
        fresh.set(engine::KeyValueStore::inMemory(fresh.log()));
        auto& networks = fresh.get<engine::AdNetworks>();
        // Readiness is set before the wrappers exist and before anything is preloaded, so a load
        // started by either meets the answer this case wants.
        for (auto& [role, format] : c.ready)
            networks.behaviour(role, format).ready = true;
        test_support::AdWrappers ads(fresh.world());
        auto& kv = *fresh.find<engine::KeyValueStore>();
        // Written before the step below, so the wrappers start with the case's switches in place.
        for (auto& [key, value] : c.keys)
            kv.setInt(key, value);
        // Done in every case, whether or not it lists these networks, so that rows differ only in
        // their switches and in what is ready.
        networks.mediation().init("1a2b3c4d", {});
        networks.incentive().initialize();
        networks.incentive().preloadInterstitial();
        networks.incentive().loadRewardedInterstitial();
        fresh.world().step(1.0f / 60.0f);
        // No frame runs between this request and the checks, so the expected ad must be up when
        // the call returns.
        c.rewarded ? AddsCalling::Show_Rewarded_Ads() : AddsCalling::Show_Ads();
        auto& st = fresh.get<engine::AdStage>();
        EXPECT_EQ(st.fullScreenShowing() ? st.fullScreenTitle() : "", c.shown);
        // The in-house image counts as shown only with both the panel and the image switched on;
        // one alone gives false.
        EXPECT_EQ(ads.bigPanel->activeSelf() && ads.bigImage->activeSelf(), c.inHouseImage);
        EXPECT_EQ(kv.getInt(Keys::POP), c.popAfter);
        EXPECT_EQ(kv.getInt(Keys::Show_Ads), c.showAdsAfter);
        if (!c.rewarded) {
            auto* view = AdViewTest::instance.get();
            // A failure here leaves the whole test, not just this case, which keeps the null
            // pointer from being used below.
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->hasBanner()) << "every interstitial request refreshes the top banner";
        }
    }
}

TEST_F(AdDispatch, ARewardedRequestWithNothingAllowedStartsNoLoad) {
    // Compared with the count before the request rather than with 0, so results already pending
    // from the wrappers' start do not matter.
    size_t pending = ads().pendingResults();
    AddsCalling::Show_Rewarded_Ads();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(ads().pendingResults(), pending);
}

// The placement banner is made to fail, and the AppLovin and IronSource switches pick what takes
// the top edge: 1 and 1 give the incentive network although mediation is ready too, 0 and 1 give
// mediation, 0 and 0 give the in-house strip.
TEST_F(AdDispatch, AFailedPlacementBannerIsReplacedAtTheTop) {
    struct Case {
        const char* name;
        int appLovin, ironSource;
        std::string topBanner;
        bool inHouseStrip;
    } cases[] = {
        {"incentive first", 1, 1, "Incentive network", false},
        {"in-house strip", 0, 0, "", true},
        {"mediation", 0, 1, "Mediation network", false},
    };
    ads().behaviour("placement", AdFormat::Banner) = {.ready = false, .loadSeconds = 0.1f, .loadFails = true};
    ads().behaviour("incentive", AdFormat::Banner).ready = true;
    ads().behaviour("mediation", AdFormat::Banner).ready = true;
    ads().mediation().init("1a2b3c4d", {});
    ads().incentive().initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setInt(Keys::AppLovin, c.appLovin);
        store().setInt(Keys::IronSource, c.ironSource);
        // The cases share one stage, so the previous case's replacement is taken down before the
        // next banner is asked for.
        AdViewTest::instance->Hidee();
        AddsCalling::hidebanners();
        AdViewTest::instance->ShowBannerTop();
        // The load fails after 0.1 s; 0.3 s of frames leaves time for the failure to arrive and
        // the replacement to show.
        frames(3);
        EXPECT_EQ(stage().bannerAt(engine::AdStage::Edge::Top), c.topBanner);
        EXPECT_EQ(wrappers.bannerStrip->activeSelf(), c.inHouseStrip);
        // PAK ends at 1 whichever replacement was chosen. Hidee depends on this key: at 0 it
        // leaves the other banners up.
        EXPECT_EQ(store().getInt(Keys::PAK), 1);
    }
}

// The placement banner takes the size and place the "banner" switch gives
// it: a smart banner is 320 device units wide, 270 from the left side; any
// other spans the edge. The strip is drawn at three canvas units a device unit.
TEST_F(AdDispatch, ThePlacementBannerTakesTheSizeAndPlaceOfTheBannerSwitch) {
    struct Case {
        int banner;
        engine::AdStage::Edge edge;
        // Canvas units: 270 * 3 = 810 for x and 320 * 3 = 960 for the width. A banner that spans
        // the edge has width 0 and anchorMaxX 1, as its width then comes from the anchors.
        float x, width, anchorMaxX;
    } cases[] = {
        {1, engine::AdStage::Edge::Top, 810, 960, 0},
        {1, engine::AdStage::Edge::Bottom, 810, 960, 0},
        {2, engine::AdStage::Edge::Top, 0, 0, 1},
        {0, engine::AdStage::Edge::Bottom, 0, 0, 1},
    };
    ads().behaviour("placement", AdFormat::Banner) = {.ready = true, .loadSeconds = 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        store().setInt(Keys::banner, c.banner);
        bool top = c.edge == engine::AdStage::Edge::Top;
        top ? AdViewTest::instance->ShowBannerTop() : AdViewTest::instance->ShowBannerBottom();
        frames(2);
        // Checked before the strip is looked up, so the measurements below are known to belong to
        // the placement banner and not to a replacement.
        ASSERT_EQ(stage().bannerAt(c.edge), "Placement network");
        auto* strip = world.findByPath(top ? "/AdOverlay/BannerTop" : "/AdOverlay/BannerBottom");
        ASSERT_NE(strip, nullptr);
        auto* rt = strip->getComponent<engine::RectTransform>();
        EXPECT_FLOAT_EQ(c.x, rt->anchoredPosition.x);
        EXPECT_FLOAT_EQ(c.width, rt->sizeDelta.x);
        EXPECT_FLOAT_EQ(c.anchorMaxX, rt->anchorMax.x);
        // The height does not depend on the switch: 150 canvas units, or 50 device units, in every
        // case.
        EXPECT_FLOAT_EQ(150, rt->sizeDelta.y);
    }
}

TEST_F(AdDispatch, HidingWithNoBannerShownOnlyDisposesThePlacementBanner) {
    ads().behaviour("placement", AdFormat::Banner).ready = true;
    ads().behaviour("incentive", AdFormat::Banner).ready = true;
    ads().incentive().initialize();
    AdViewTest::instance->ShowBannerBottom();
    ads().incentive().showBanner();
    wrappers.bannerStrip->setActive(true);
    // Set after all three banners are up, so nothing done while showing them can change the value
    // Hidee finds.
    store().setInt(Keys::PAK, 0);
    AdViewTest::instance->Hidee();
    EXPECT_FALSE(AdViewTest::instance->hasBanner());
    EXPECT_TRUE(ads().incentive().bannerShown());
    EXPECT_TRUE(wrappers.bannerStrip->activeSelf());
}

TEST_F(AdDispatch, BootstrapWritesTheSwitchesFromItsFlags) {
    // With neither network flag set, both stored switches are cleared: 1 and 1 become 0 and 0.
    // With one flag set, its own key becomes 1 and the other keeps its stored value. For `banner`,
    // smart wins over top: both set give 1, top alone 2, neither 0.
    struct Case {
        const char* name;
        bool smart, top, iron, lovin, amazon;
        int storedLovin, storedIron;
        int banner, ironAfter, lovinAfter, amazonAfter;
    } cases[] = {
        {"smart", true, true, false, false, false, 1, 1, 1, 0, 0, 0},
        {"top, mediation keeps a stored AppLovin", false, true, true, false, false, 1, 0, 2, 1, 1, 0},
        {"incentive keeps a stored IronSource", false, false, false, true, true, 0, 1, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setInt(Keys::AppLovin, c.storedLovin);
        store().setInt(Keys::IronSource, c.storedIron);
        // Put back to 0 so that the 1 expected below has to be written again in each case.
        store().setInt(Keys::POP, 0);
        // Built outside the world so the flags are filled in before the component comes alive. The
        // checks follow addLoaded without a step, so the keys must be written during that call.
        engine::GameObject* o = world.createDetached("Bootstrap");
        auto* adds = o->addComponent<Adds>();
        adds->SmartBanner = c.smart;
        adds->TopBanner = c.top;
        adds->IronSourceBanner = c.iron;
        adds->AppLovinBanner = c.lovin;
        adds->IsAmazon = c.amazon;
        world.addLoaded({o});
        EXPECT_EQ(store().getInt(Keys::banner), c.banner);
        EXPECT_EQ(store().getInt(Keys::IronSource), c.ironAfter);
        EXPECT_EQ(store().getInt(Keys::AppLovin), c.lovinAfter);
        EXPECT_EQ(store().getInt(Keys::AmazonAds), c.amazonAfter);
        EXPECT_EQ(store().getInt(Keys::Show_Ads), 1);
        EXPECT_EQ(store().getInt(Keys::POP), 1);
        // Removed at once, so that the next case has a single Adds in the world.
        world.destroyImmediate(o);
    }
}

TEST_F(AdDispatch, TheLevelCompleteImageStaysOnceShown) {
    engine::GameObject* panel = world.createObject("IH_Complete");
    // Creation order fixes the indices used below: Image is child 1 and Badge is child 3.
    for (const char* name : {"Zero", "Image", "Two", "Badge"})
        world.createObject(name, panel)->setActive(false);
    panel->children()[1]->setActive(true);
    engine::GameObject* screen = world.createObject("Complete Screen");
    // The component is added to an inactive screen, which is then switched on like a screen that
    // opens. Image, already on, must stay on, and Badge must be switched on without a step in
    // between.
    screen->setActive(false);
    screen->addComponent<BigImageController>();
    screen->setActive(true);
    EXPECT_TRUE(panel->children()[1]->activeSelf());
    EXPECT_TRUE(panel->children()[3]->activeSelf());
}

} // namespace
} // namespace game
