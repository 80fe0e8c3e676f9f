#pragma once

#include "engine/ads/SimulatedAd.h"

#include <memory>
#include <string>

namespace engine {

// A network started with an SDK key; it preloads interstitials and rewarded
// interstitials and shows one banner at the top centre.
class IncentiveNetwork {
public:
    explicit IncentiveNetwork(AdNetworks& networks) : networks_(networks) {}

    void setSdkKey(const std::string& key) { sdkKey_ = key; }
    void initialize() { initialised_ = true; }
    bool initialised() const { return initialised_; }

    void preloadInterstitial();
    bool isInterstitialPreloaded() const { return interstitial_ && interstitial_->isLoaded(); }
    void showInterstitial();

    void loadRewardedInterstitial();
    bool isRewardedInterstitialReady() const { return rewarded_ && rewarded_->isLoaded(); }
    void showRewardedInterstitial();

    // The banner at the horizontal centre and the top.
    void showBanner();
    void hideBanner();
    bool bannerShown() const { return banner_ && banner_->shown(); }

private:
    AdNetworks& networks_;
    bool initialised_ = false;
    bool bannerWanted_ = false;
    std::string sdkKey_;
    std::unique_ptr<SimulatedAd> interstitial_;
    std::unique_ptr<SimulatedAd> rewarded_;
    std::unique_ptr<SimulatedBanner> banner_;
};

} // namespace engine
