/*
 * Shows a video for the requested zone or, when that zone is not ready, tries a chain of
 * substitutes that ends in the in-house image. Showing a video stores POP as 1, and that value
 * opens the fallbacks here and in InterstitialAdTest. Both routes that show something finish by
 * asking InterstitialAdTest for a new interstitial, so its instance must be set by then.
 */
#include "game/frontend/ads/VideoAdController.h"

#include "engine/ads/AdNetworks.h"
#include "engine/ads/IncentiveNetwork.h"
#include "engine/ads/MediationNetwork.h"
#include "engine/ads/VideoNetwork.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/ads/AddIds.h"
#include "game/frontend/ads/InHouseAds.h"
#include "game/frontend/ads/InterstitialAdTest.h"

namespace game {

void VideoAdController::registerType(engine::TypeRegistry& r) {
    r.add<VideoAdController>("VideoAdController").op<std::string>("ShowAd", &VideoAdController::ShowAd);
}

void VideoAdController::start() {
    // VideoGameId is read below, so the ids have to be loaded first.
    AddIds::ensureLoaded();
    instance = this;
    engine().get<engine::AdNetworks>().video().initialize(AddIds::VideoGameId, false);
}

void VideoAdController::ShowAd(std::string zone) {
    auto& networks = engine().get<engine::AdNetworks>();
    engine::KeyValueStore& store = Util::Store();
    if (networks.video().isReady(zone)) {
        // Both values are stored before the video runs, so they stand even if it is skipped or
        // fails.
        store.setInt(Keys::POP, 1);
        store.setInt(Keys::Show_Ads, 1);
        log().info("Showing ad now...");
        engine::Log& l = log();
        // The result only selects a log line; finishing the video triggers nothing else here.
        networks.video().show(zone, [&l](engine::VideoNetwork::ShowResult result) {
            switch (result) {
            case engine::VideoNetwork::ShowResult::Finished:
                l.info("The ad was successfully shown.");
                break;
            case engine::VideoNetwork::ShowResult::Skipped:
                l.info("The ad was skipped before reaching the end.");
                break;
            case engine::VideoNetwork::ShowResult::Failed:
                l.error("The ad failed to be shown.");
                break;
            }
        });
        InterstitialAdTest::instance->LoadInterstitial();
        return;
    }
    log().warning("Unable to show ad. The ad placement zone " +
                  (zone.empty() ? std::string("default") : zone) + " is not ready.");
    // Until POP is 1 an unready zone ends with the warning alone, without a substitute or a new
    // interstitial request.
    if (store.getInt(Keys::POP) != 1) return;
    auto& mediation = networks.mediation();
    auto& incentive = networks.incentive();
    if (mediation.isRewardedVideoAvailable()) {
        mediation.showRewardedVideo();
    } else if (incentive.isRewardedInterstitialReady()) {
        incentive.showRewardedInterstitial();
        incentive.loadRewardedInterstitial();
    } else if (incentive.isInterstitialPreloaded()) {
        incentive.showInterstitial();
    } else {
        // The last resort needs an active "Big" object in the scene; otherwise the lookup throws.
        InHouseAds::showFullScreenImage();
    }
    InterstitialAdTest::instance->LoadInterstitial();
}

} // namespace game
