#pragma once

#include "engine/ads/AdBehaviour.h"
#include "engine/ads/AdPacing.h"
#include "engine/core/FrameSystems.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AdStage;
class Engine;
class IncentiveNetwork;
class InterstitialNetwork;
class MediationNetwork;
class PlacementNetwork;
class SimulatedBanner;
class VideoNetwork;

// The five simulated ad networks of the game, one per role, with the behaviour of
// each network and format read from a settings file and changeable while the game
// runs. Results arrive on the main thread at the end of a frame, after the
// configured latency in real seconds. Nothing leaves the machine.
//
// Settings file (JSON):
//   { "rewardedCountdownSeconds": 5,
//     "interstitialPacing": { "everyRequests": 3, "minSeconds": 120 },
//     "networks": { "placement": { "interstitial": { "ready": true, "loadSeconds": 0.5,
//                                                    "loadFails": false, "loadError": "No fill",
//                                                    "showFails": false }, ... }, ... } }
// Roles: "interstitial", "placement", "mediation", "incentive", "video"; formats:
// "interstitial", "rewarded", "rewardedInterstitial", "banner", "video".
class AdNetworks {
public:
    explicit AdNetworks(Engine& engine);
    ~AdNetworks();
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    static constexpr const char* Roles[] = {"interstitial", "placement", "mediation", "incentive", "video"};

    // Replaces the behaviours with those of a settings file. False and "file: path:
    // reason" when it cannot be read or holds a wrong value; nothing changes then.
    bool loadSettings(const std::filesystem::path& file, std::string& error);
    bool parseSettings(const std::string& text, const std::string& sourceName, std::string& error);
    // Checks a settings text the same way without changing anything (content validation).
    static bool checkSettings(const std::string& text, const std::string& sourceName, std::string& error);

    // The behaviour of one role and format (made with the defaults on first use).
    AdBehaviour& behaviour(const std::string& role, AdFormat format);
    // The name shown on the overlay, e.g. "Placement network".
    std::string displayName(const std::string& role) const;

    InterstitialNetwork& interstitial() { return *interstitial_; }
    PlacementNetwork& placement() { return *placement_; }
    MediationNetwork& mediation() { return *mediation_; }
    IncentiveNetwork& incentive() { return *incentive_; }
    VideoNetwork& video() { return *video_; }
    AdStage& stage();
    // How often the game's interstitial requests may show one.
    AdPacing& interstitialPacing() { return pacing_; }
    // Counts an interstitial request now; true when the pacing lets it show.
    bool interstitialDue();

    // Runs `fn` at the end of the first frame at least `seconds` real seconds from now.
    void after(float seconds, std::function<void()> fn);
    size_t pendingResults() const { return pending_.size(); }

    // Banner bookkeeping for taps on the strips.
    void bannerShown(SimulatedBanner* banner);
    void bannerHidden(SimulatedBanner* banner);

private:
    using Behaviours = std::map<std::pair<std::string, AdFormat>, AdBehaviour>;
    static bool readSettings(const std::string& text, const std::string& sourceName, float& countdown,
                             Behaviours& parsed, AdPacing& pacing, std::string& error);
    void frame();

    struct Pending {
        double due;
        std::function<void()> fn;
    };
    Engine& engine_;
    AdStage* stage_ = nullptr;
    std::shared_ptr<bool> alive_;
    // Its slot in the frame order, unbound when this goes.
    FrameSystems::Binding frame_;
    Behaviours behaviours_;
    std::vector<Pending> pending_;
    std::vector<SimulatedBanner*> shownBanners_;
    AdPacing pacing_;
    std::unique_ptr<InterstitialNetwork> interstitial_;
    std::unique_ptr<PlacementNetwork> placement_;
    std::unique_ptr<MediationNetwork> mediation_;
    std::unique_ptr<IncentiveNetwork> incentive_;
    std::unique_ptr<VideoNetwork> video_;
};

} // namespace engine
