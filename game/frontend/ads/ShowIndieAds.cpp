/*
 * Draws a column of buttons from a table and runs the action of the row that was pressed. onGui
 * rebuilds the table on each call; a row pairs a position and label with an action, which goes
 * either to a game wrapper such as AdmobScript or straight to the networks object, and an optional
 * analytics name. For a pressed row the action runs first and the analytics screen follows, each
 * in its own AdGuard::run.
 */
#include "game/frontend/ads/ShowIndieAds.h"

#include "engine/ads/AdNetworks.h"
#include "engine/ads/IncentiveNetwork.h"
#include "engine/ads/MediationNetwork.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/frontend/AddsCalling.h"
#include "game/frontend/GoogleAnalytics.h"
#include "game/frontend/ads/AdGuard.h"
#include "game/frontend/ads/AdViewTest.h"
#include "game/frontend/ads/AdmobScript.h"
#include "game/frontend/ads/InterstitialAdTest.h"
#include "game/frontend/ads/VideoAdController.h"

#include <functional>

namespace game {

namespace {

constexpr float X = 700, Width = 500, Height = 70;
// The video network's name, as the button and the analytics screen show it.
constexpr const char* VideoNetworkName = "Video";

void screen(const char* title) {
    GoogleAnalytics::instance->LogScreen(title);
}

} // namespace

void ShowIndieAds::registerType(engine::TypeRegistry& r) {
    r.add<ShowIndieAds>("ShowIndieAds");
}

void ShowIndieAds::awake() {
    engine().get<engine::ScreenGui>();
}

void ShowIndieAds::onGui(engine::ScreenGui& gui) {
    auto& networks = engine().get<engine::AdNetworks>();
    struct Row {
        float y;
        std::string label;
        std::function<void()> action;
        // Null means that no analytics screen is sent, as for the two banner rows.
        const char* analytics;
    };
    // Some actions capture networks by reference, which holds because the table and its lambdas
    // are local to this call. Rows are 150 apart and 70 high, leaving 80 between buttons.
    const Row rows[] = {
        {300, "Show_Admob",
         [] {
             AddsCalling::Pannels_Banner();
             AdmobScript::instance->showInterstitial();
         },
         "ADMOB"},
        {450, std::string("Show_") + VideoNetworkName, [] { VideoAdController::instance->ShowAd(""); },
         VideoNetworkName},
        {600, "Show_FB_Inter", [] { InterstitialAdTest::instance->ShowInterstitial(); }, "Facebook Inter"},
        {750, "ShowFBReward", [] { InterstitialAdTest::instance->ShowRewarded(); }, "Facebook Reward"},
        {900, "Show_Applovin",
         [&] {
             auto& incentive = networks.incentive();
             // A ready rewarded interstitial wins, and the next one is requested right after
             // showing it. A preloaded plain interstitial is the second choice; with neither, the
             // press shows nothing but the analytics step still runs.
             if (incentive.isRewardedInterstitialReady()) {
                 incentive.showRewardedInterstitial();
                 incentive.loadRewardedInterstitial();
             } else if (incentive.isInterstitialPreloaded()) {
                 incentive.showInterstitial();
             }
         },
         "AppLovin"},
        {1050, "Show_IronSource",
         [&] {
             if (networks.mediation().isRewardedVideoAvailable()) networks.mediation().showRewardedVideo();
         },
         "IronSource Reward"},
        {1200, "Show_IronSourceInter",
         [&] {
             auto& mediation = networks.mediation();
             if (mediation.isInterstitialReady()) mediation.showInterstitial();
             // The load is requested whether or not an ad was shown, so a press that finds nothing
             // ready still prepares for a later one.
             mediation.loadInterstitial();
         },
         "IronSource Inter"},
        {1350, "Show_Banners",
         [] {
             AdmobScript::BannerTR();
             AdViewTest::instance->ShowBannerBottom();
         },
         nullptr},
        {1500, "Show_IronLovingBanner", [] { AddsCalling::ShowIronLovinBanner(); }, nullptr},
    };
    // A button that fails inside is logged with its label; the panel, and the frame, go on. The screen
    // is logged for every press, also when the action failed.
    for (const Row& row : rows) {
        if (!gui.button({X, row.y, Width, Height}, row.label)) continue;
        const std::string button = "Ad test panel: \"" + row.label + "\"";
        AdGuard::run(log(), button + " failed", row.action, &gameObject());
        if (row.analytics)
            AdGuard::run(
                log(), button + ": analytics screen \"" + row.analytics + "\" not sent",
                [&] { screen(row.analytics); }, &gameObject());
    }
}

} // namespace game
