#pragma once

#include "engine/ads/SimulatedAd.h"

#include <memory>
#include <string>

namespace engine {

// Serves interstitials for a unit identifier.
class InterstitialNetwork {
public:
    explicit InterstitialNetwork(AdNetworks& networks) : networks_(networks) {}
    // A new interstitial for `unitId`; load it with load(), ask isLoaded(), show().
    std::unique_ptr<SimulatedAd> createInterstitial(const std::string& unitId) {
        return std::make_unique<SimulatedAd>(networks_, "interstitial", AdFormat::Interstitial, unitId);
    }

private:
    AdNetworks& networks_;
};

} // namespace engine
