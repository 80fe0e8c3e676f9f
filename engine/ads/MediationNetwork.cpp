/*
 * Keeps one interstitial, one rewarded ad and one banner for the "mediation" role, built with the
 * app key given to init(). The rewarded ad starts loading in init(); the others wait for their
 * load calls.
 */
#include "engine/ads/MediationNetwork.h"

namespace engine {

void MediationNetwork::init(const std::string& appKey, const std::vector<std::string>&) {
    appKey_ = appKey;
    initialised_ = true;
    rewarded_ = std::make_unique<SimulatedAd>(networks_, "mediation", AdFormat::Rewarded, appKey);
    rewarded_->load();
}

void MediationNetwork::loadInterstitial() {
    if (!initialised_) return;
    if (!interstitial_)
        interstitial_ =
            std::make_unique<SimulatedAd>(networks_, "mediation", AdFormat::Interstitial, appKey_);
    interstitial_->load();
}

void MediationNetwork::showInterstitial() {
    if (interstitial_) interstitial_->show();
}

void MediationNetwork::showRewardedVideo() {
    if (!rewarded_) return;
    // A successful show() has already cleared the loaded flag, so this load is accepted; after a
    // failed show the ad is left as it was.
    if (rewarded_->show()) rewarded_->load();
}

void MediationNetwork::loadBanner() {
    if (!initialised_) return;
    // Destroying the earlier banner also hides it. displayWhenLoaded_ is kept, so the new one
    // appears by itself if display was already requested.
    banner_ = std::make_unique<SimulatedBanner>(networks_, "mediation", appKey_);
    banner_->edge = AdStage::Edge::Top;
    banner_->callbacks.loaded = [this] {
        if (displayWhenLoaded_) banner_->show();
    };
    banner_->load();
}

void MediationNetwork::displayBanner() {
    if (!banner_) return;
    displayWhenLoaded_ = true;
    if (banner_->isLoaded()) banner_->show();
}

void MediationNetwork::hideBanner() {
    displayWhenLoaded_ = false;
    if (banner_) banner_->hide();
}

void MediationNetwork::destroyBanner() {
    displayWhenLoaded_ = false;
    banner_.reset();
}

} // namespace engine
