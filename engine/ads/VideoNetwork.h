#pragma once

#include "engine/ads/SimulatedAd.h"

#include <functional>
#include <string>

namespace engine {

// Shows video placements by name once initialised with a game identifier; no
// name means the default placement. A placement is ready while the network's
// "video" behaviour says so.
class VideoNetwork {
public:
    enum class ShowResult { Finished, Skipped, Failed };

    explicit VideoNetwork(AdNetworks& networks) : networks_(networks) {}

    void initialize(const std::string& gameId, bool testMode);
    bool initialised() const { return initialised_; }
    bool isReady(const std::string& placement) const;
    // Shows the placement; `result` runs when it ends (Failed at once when it cannot show).
    void show(const std::string& placement, std::function<void(ShowResult)> result);

private:
    AdNetworks& networks_;
    bool initialised_ = false;
    std::string gameId_;
};

} // namespace engine
