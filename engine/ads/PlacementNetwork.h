#pragma once

#include "engine/ads/SimulatedAd.h"

#include <memory>
#include <string>

namespace engine {

// Serves interstitials, rewarded videos and banner views for placement identifiers.
class PlacementNetwork {
public:
    explicit PlacementNetwork(AdNetworks& networks) : networks_(networks) {}
    std::unique_ptr<SimulatedAd> createInterstitial(const std::string& placementId) {
        return std::make_unique<SimulatedAd>(networks_, "placement", AdFormat::Interstitial, placementId);
    }
    std::unique_ptr<SimulatedAd> createRewardedVideo(const std::string& placementId) {
        return std::make_unique<SimulatedAd>(networks_, "placement", AdFormat::Rewarded, placementId);
    }
    // A banner view of the standard 50-high size.
    std::unique_ptr<SimulatedBanner> createBanner(const std::string& placementId) {
        return std::make_unique<SimulatedBanner>(networks_, "placement", placementId);
    }

private:
    AdNetworks& networks_;
};

} // namespace engine
