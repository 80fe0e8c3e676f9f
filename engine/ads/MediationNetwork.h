#pragma once

#include "engine/ads/SimulatedAd.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A network initialised once with an app key for a set of ad units; it keeps one
// interstitial, one rewarded video (loaded again by itself after each show) and one
// banner.
class MediationNetwork {
public:
    explicit MediationNetwork(AdNetworks& networks) : networks_(networks) {}

    void init(const std::string& appKey, const std::vector<std::string>& adUnits);
    bool initialised() const { return initialised_; }
    const std::string& appKey() const { return appKey_; }

    void loadInterstitial();
    bool isInterstitialReady() const { return interstitial_ && interstitial_->isLoaded(); }
    void showInterstitial();

    bool isRewardedVideoAvailable() const { return rewarded_ && rewarded_->isLoaded(); }
    void showRewardedVideo();

    // Loads a banner of the standard size at the top; displayBanner shows it once loaded.
    void loadBanner();
    void displayBanner();
    void hideBanner();
    void destroyBanner();
    bool bannerShown() const { return banner_ && banner_->shown(); }

private:
    AdNetworks& networks_;
    bool initialised_ = false;
    bool displayWhenLoaded_ = false;
    std::string appKey_;
    std::unique_ptr<SimulatedAd> interstitial_;
    std::unique_ptr<SimulatedAd> rewarded_;
    std::unique_ptr<SimulatedBanner> banner_;
};

} // namespace engine
