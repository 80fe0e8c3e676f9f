/*
 * Runs the interstitial, rewarded interstitial and banner of the "incentive" role. Ads are built
 * on the first load after initialize() and then reused, so the SDK key must be set before that
 * load to reach them.
 */
#include "engine/ads/IncentiveNetwork.h"

namespace engine {

void IncentiveNetwork::preloadInterstitial() {
    if (!initialised_) return;
    if (!interstitial_)
        interstitial_ =
            std::make_unique<SimulatedAd>(networks_, "incentive", AdFormat::Interstitial, sdkKey_);
    interstitial_->load();
}

void IncentiveNetwork::showInterstitial() {
    if (interstitial_) interstitial_->show();
}

void IncentiveNetwork::loadRewardedInterstitial() {
    if (!initialised_) return;
    if (!rewarded_)
        rewarded_ =
            std::make_unique<SimulatedAd>(networks_, "incentive", AdFormat::RewardedInterstitial, sdkKey_);
    rewarded_->load();
}

void IncentiveNetwork::showRewardedInterstitial() {
    if (rewarded_) rewarded_->show();
}

void IncentiveNetwork::showBanner() {
    // Remembers the latest request: a banner still loading when hideBanner() is called then stays
    // hidden, since the loaded callback checks this flag.
    bannerWanted_ = true;
    if (!banner_) {
        banner_ = std::make_unique<SimulatedBanner>(networks_, "incentive", sdkKey_);
        banner_->edge = AdStage::Edge::Top;
        banner_->callbacks.loaded = [this] {
            if (bannerWanted_) banner_->show();
        };
    }
    if (banner_->isLoaded())
        banner_->show();
    else
        banner_->load();
}

void IncentiveNetwork::hideBanner() {
    bannerWanted_ = false;
    if (banner_) banner_->hide();
}

} // namespace engine
