#pragma once

#include <string>

namespace engine {

// The formats the simulated ad networks serve.
enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, Banner, Video };

const char* adFormatName(AdFormat format);

// How one simulated network behaves for one format. Tests and the debug overlay
// change these while the game runs; the next load or show reads them.
struct AdBehaviour {
    // An ad of this format is loaded from the start (and, for formats without an
    // explicit load, whether one is ready at all).
    bool ready = false;
    // Seconds (real time) between a load request and its result.
    float loadSeconds = 0.5f;
    // Loads end in failure with `loadError` instead of an ad.
    bool loadFails = false;
    std::string loadError = "No fill";
    // Showing a loaded ad fails; nothing is drawn.
    bool showFails = false;
};

} // namespace engine
