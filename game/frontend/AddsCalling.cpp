/*
 * Chooses who serves each advertisement or store-page request, from switches read anew out of the
 * key-value store on every call, so a changed switch takes effect at the next request. The
 * interstitial and rewarded requests test for an injected failure first, then load the ad
 * identifiers, then branch on the switches. The Amazon branch of both ends in the same chain of
 * fallbacks. The class keeps no state of its own; the wrappers it calls are reached through their
 * static instances or the engine's AdNetworks.
 */
#include "game/frontend/AddsCalling.h"

#include "engine/ads/AdNetworks.h"
#include "engine/ads/IncentiveNetwork.h"
#include "engine/ads/MediationNetwork.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/GoogleAnalytics.h"
#include "game/frontend/ads/AdGuard.h"
#include "game/frontend/ads/AdViewTest.h"
#include "game/frontend/ads/AddIds.h"
#include "game/frontend/ads/AdmobScript.h"
#include "game/frontend/ads/InHouseAds.h"
#include "game/frontend/ads/InterstitialAdTest.h"
#include "game/frontend/ads/VideoAdController.h"

#include <stdexcept>

namespace game {
namespace {

// Being local to this file, the type cannot be named by callers: only a catch-all handler stops
// it.
struct ForeignAdFailure {};

[[noreturn]] void fail(const AddsCalling::FailureInjection& f, const char* what) {
    if (f.foreignFailure) throw ForeignAdFailure{};
    throw std::runtime_error(what);
}

engine::AdNetworks& networks() {
    return engine::Engine::current().get<engine::AdNetworks>();
}

} // namespace

void AddsCalling::Show_Ads() {
    engine::Engine& engine = engine::Engine::current();
    // Looked up with find, so an engine without the injection runs normally. It comes before the
    // pacing test, so an injected failure is thrown even when no interstitial is due.
    if (auto* f = engine.find<FailureInjection>(); f && f->failInterstitial)
        fail(*f, "interstitial request failed");
    // Returning here also leaves the banner as it is, since the refresh at the end is skipped.
    if (!networks().interstitialDue()) {
        engine.log().info("Interstitial held back: the pacing in ad_networks.json allows none yet");
        return;
    }
    AddIds::ensureLoaded();
    engine::KeyValueStore& store = Util::Store();
    // A nonzero AmazonAds overrides Show_Ads. Otherwise 0 selects the video and 1 AdMob; another
    // value shows no interstitial, yet the banner below is still renewed.
    if (store.getInt(Keys::AmazonAds) != 0)
        Amazon_Show_Ads();
    else if (store.getInt(Keys::Show_Ads) == 0)
        VideoAdController::instance->ShowAd("video");
    else if (store.getInt(Keys::Show_Ads) == 1)
        AdmobScript::instance->showInterstitial();
    // Runs after whichever branch was taken, unless that branch threw.
    AdViewTest::instance->Hidee();
    AdViewTest::instance->ShowBannerTop();
}

void AddsCalling::Show_Rewarded_Ads() {
    engine::Engine& engine = engine::Engine::current();
    if (auto* f = engine.find<FailureInjection>(); f && f->failRewarded)
        fail(*f, "rewarded video request failed");
    AddIds::ensureLoaded();
    if (Util::Store().getInt(Keys::AmazonAds) != 0)
        Amazon_Show_Rewarded_Ads();
    else
        InterstitialAdTest::instance->ShowRewarded();
}

void AddsCalling::Amazon_Show_Ads() {
    engine::IncentiveNetwork& incentive = networks().incentive();
    // Tried in order of preference. The next rewarded interstitial is requested only after the
    // ready one has been shown, and the in-house image is the last resort.
    if (incentive.isRewardedInterstitialReady()) {
        incentive.showRewardedInterstitial();
        incentive.loadRewardedInterstitial();
    } else if (incentive.isInterstitialPreloaded()) {
        incentive.showInterstitial();
    } else {
        InHouseAds::showFullScreenImage();
    }
}

// The chain already begins with a rewarded interstitial, so it serves both kinds of request.
void AddsCalling::Amazon_Show_Rewarded_Ads() {
    Amazon_Show_Ads();
}

void AddsCalling::Top_Banner() {
    AdmobScript::BannerTC();
}

void AddsCalling::Pannels_Banner() {
    if (Util::Store().getInt(Keys::POP) == 1) AdmobScript::BannerBL();
}

void AddsCalling::ShowIronLovinBanner() {
    engine::KeyValueStore& store = Util::Store();
    // AppLovin wins when both switches are 1. With AppLovin 0 and IronSource 1 the mediation
    // network serves the banner, and with neither at 1 the in-house one is switched on.
    if (store.getInt(Keys::AppLovin) == 1) {
        networks().incentive().showBanner();
    } else if (store.getInt(Keys::IronSource) != 1) {
        InHouseAds::find("Ban", {1}).setActive(true);
    } else {
        engine::MediationNetwork& mediation = networks().mediation();
        mediation.destroyBanner();
        mediation.loadBanner();
        mediation.displayBanner();
    }
}

void AddsCalling::hidebanners() {
    // Clears the banners of all the sources ShowIronLovinBanner can choose, without asking the
    // switches, which may have changed since the banner was shown.
    engine::MediationNetwork& mediation = networks().mediation();
    mediation.destroyBanner();
    mediation.hideBanner();
    networks().incentive().hideBanner();
    InHouseAds::find("Ban", {1}).setActive(false);
}

void AddsCalling::Remove_Banner() {
    AdViewTest::instance->Hidee();
}

void AddsCalling::Show_Rating() {
    engine::Engine& engine = engine::Engine::current();
    // AppID is read below, so the identifiers must be loaded first.
    AddIds::ensureLoaded();
    const char* page = Util::Store().getInt(Keys::AmazonAds) == 1 ? AlternativeStorePage : MainStorePage;
    engine.get<engine::Device>().openAddress(std::string(page) + AddIds::AppID, "the store page");
    // The page is open whatever becomes of the report.
    AdGuard::run(engine.log(), "Show_Rating: analytics screen \"RU\" not sent",
                 [] { GoogleAnalytics::instance->LogScreen("RU"); });
}

void AddsCalling::More_Games() {
    AddIds::ensureLoaded();
    // With AmazonAds set, the app's own store page stands in for the list of games, and the "RU"
    // screen is reported along with it.
    if (Util::Store().getInt(Keys::AmazonAds) != 0)
        Show_Rating();
    else
        engine::Engine::current().get<engine::Device>().openAddress(AddIds::MoreGamesURL, "more games");
}

} // namespace game
