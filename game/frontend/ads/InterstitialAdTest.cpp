/*
 * Keeps one interstitial and one rewarded video from the placement network and requests a new one
 * after each is shown. The loaded callbacks set the flags that the show methods test, so a show
 * before the callback goes to the fallbacks: the mediation network, then VideoAdController. Those
 * fallbacks are open only while the stored POP value is 1, which VideoAdController::ShowAd writes.
 */
#include "game/frontend/ads/InterstitialAdTest.h"

#include "engine/ads/AdNetworks.h"
#include "engine/ads/MediationNetwork.h"
#include "engine/ads/PlacementNetwork.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/ads/AddIds.h"
#include "game/frontend/ads/VideoAdController.h"

namespace game {

void InterstitialAdTest::registerType(engine::TypeRegistry& r) {
    r.add<InterstitialAdTest>("InterstitialAdTest")
        .op("LoadInterstitial", &InterstitialAdTest::LoadInterstitial)
        .op("LoadRewarded", &InterstitialAdTest::LoadRewarded)
        .op("ShowInterstitial", &InterstitialAdTest::ShowInterstitial)
        .op("ShowRewarded", &InterstitialAdTest::ShowRewarded);
}

void InterstitialAdTest::start() {
    // The ids must be loaded before LoadInterstitial reads FBInit. Only the interstitial is
    // requested here; the rewarded video waits for its own call.
    AddIds::ensureLoaded();
    instance = this;
    LoadInterstitial();
}

void InterstitialAdTest::onDestroy() {
    if (interstitial_) interstitial_->dispose();
    if (rewarded_) rewarded_->dispose();
    log().info("InterstitialAdTest was destroyed!");
    // Only the object that is registered clears the reference, so destroying an older one leaves a
    // newer one in place.
    if (instance.get() == this) instance.reset();
}

void InterstitialAdTest::LoadInterstitial() {
    if (interstitial_) interstitial_->dispose();
    interstitial_ = engine().get<engine::AdNetworks>().placement().createInterstitial(AddIds::FBInit);
    // The new ad has not reported yet, so the flag left by the previous one must not stand.
    isLoaded = false;
    engine::Log& l = log();
    auto& cb = interstitial_->callbacks;
    // This callback needs the component to set its flag; the others capture only the log.
    cb.loaded = [this, &l] {
        isLoaded = true;
        l.info("Interstitial ad loaded.");
    };
    // A failure leaves the flag false and starts no retry, so the next show takes the fallback
    // path.
    cb.failed = [&l](const std::string& e) { l.info("Interstitial ad failed to load with error: " + e); };
    cb.opened = [&l] { l.info("Interstitial ad logged impression."); };
    cb.clicked = [&l] { l.info("Interstitial ad clicked."); };
    // An ad of a network that is ready from the start reports itself loaded at once.
    if (interstitial_->isLoaded())
        cb.loaded();
    else
        interstitial_->load();
}

void InterstitialAdTest::LoadRewarded() {
    if (rewarded_) rewarded_->dispose();
    rewarded_ = engine().get<engine::AdNetworks>().placement().createRewardedVideo(AddIds::FBRewarded);
    isRewardLoaded = false;
    engine::Log& l = log();
    auto& cb = rewarded_->callbacks;
    cb.loaded = [this, &l] {
        isRewardLoaded = true;
        l.info("Rewarded Ad loaded.");
    };
    cb.failed = [&l](const std::string& e) { l.info("Rewarded ad failed to load with error: " + e); };
    cb.opened = [&l] { l.info("Rewarded ad logged impression."); };
    cb.clicked = [&l] { l.info("Rewarded ad clicked."); };
    if (rewarded_->isLoaded())
        cb.loaded();
    else
        rewarded_->load();
}

void InterstitialAdTest::ShowInterstitial() {
    auto& networks = engine().get<engine::AdNetworks>();
    if (isLoaded) {
        interstitial_->show();
        isLoaded = false;
        // Requests a mediation ad as well, so that the fallback may be ready when the next show
        // finds no placement ad.
        networks.mediation().loadInterstitial();
        LoadInterstitial();
        return;
    }
    // While POP is not 1, an unready ad shows nothing and the call only starts a fresh request.
    if (Util::Store().getInt(Keys::POP) != 1) {
        LoadInterstitial();
        return;
    }
    if (networks.mediation().isInterstitialReady())
        networks.mediation().showInterstitial();
    else
        VideoAdController::instance->ShowAd("video");
    networks.mediation().loadInterstitial();
    LoadInterstitial();
}

void InterstitialAdTest::ShowRewarded() {
    if (isRewardLoaded) {
        rewarded_->show();
        isRewardLoaded = false;
    } else if (Util::Store().getInt(Keys::POP) != 1) {
        // Returns before LoadRewarded, so this path makes no new request.
        return;
    } else {
        auto& mediation = engine().get<engine::AdNetworks>().mediation();
        if (mediation.isRewardedVideoAvailable())
            mediation.showRewardedVideo();
        else
            VideoAdController::instance->ShowAd("video");
    }
    LoadRewarded();
}

} // namespace game
