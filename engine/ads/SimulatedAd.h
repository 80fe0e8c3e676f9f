#pragma once

#include "engine/ads/AdBehaviour.h"
#include "engine/ads/AdStage.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AdNetworks;

// One ad object of a simulated network: loads after the configured latency (or fails
// with the configured error), shows as a full-screen overlay, and reports through its
// callbacks on the main thread. A disposed or destroyed ad never calls back.
class SimulatedAd {
public:
    struct Callbacks {
        std::function<void()> loaded;
        std::function<void(const std::string& error)> failed;
        std::function<void()> opened;  // shown (impression)
        std::function<void()> clicked; // the player tapped the ad
        std::function<void(AdStage::Outcome)> closed;
        std::function<void(const std::string& error)> showFailed;
    };

    SimulatedAd(AdNetworks& networks, std::string role, AdFormat format, std::string id);
    ~SimulatedAd();
    SimulatedAd(const SimulatedAd&) = delete;
    SimulatedAd& operator=(const SimulatedAd&) = delete;

    Callbacks callbacks;

    // Starts a load unless one is running or an ad is loaded.
    void load();
    bool isLoaded() const { return loaded_; }
    bool isLoading() const { return loading_; }
    // Shows the loaded ad. False (and showFailed) when none is loaded or the show fails.
    bool show();
    void dispose();
    AdFormat format() const { return format_; }
    const std::string& id() const { return id_; }

private:
    AdNetworks& networks_;
    std::string role_;
    AdFormat format_;
    std::string id_;
    bool loaded_ = false;
    bool loading_ = false;
    std::shared_ptr<bool> alive_;
};

// A banner view of a simulated network: loads like an ad and shows as a strip at the
// top or bottom edge of the screen.
class SimulatedBanner {
public:
    struct Callbacks {
        std::function<void()> loaded;
        std::function<void(const std::string& error)> failed;
        std::function<void()> impression;
        std::function<void()> clicked;
    };

    SimulatedBanner(AdNetworks& networks, std::string role, std::string id);
    ~SimulatedBanner();
    SimulatedBanner(const SimulatedBanner&) = delete;
    SimulatedBanner& operator=(const SimulatedBanner&) = delete;

    Callbacks callbacks;
    // Where the banner shows once shown; the strip is 50 device units high.
    AdStage::Edge edge = AdStage::Edge::Top;
    static constexpr int Height = 50;
    // Its span along the edge, in device units: `width` wide from `x` off the
    // left side; a width of 0 spans the whole edge.
    float x = 0;
    float width = 0;

    void load();
    bool isLoaded() const { return loaded_; }
    // Shows the loaded banner at `edge`; false when none is loaded.
    bool show();
    void hide();
    void dispose();
    bool shown() const { return shown_; }

private:
    AdNetworks& networks_;
    std::string role_;
    std::string id_;
    bool loaded_ = false;
    bool loading_ = false;
    bool shown_ = false;
    std::shared_ptr<bool> alive_;
};

} // namespace engine
