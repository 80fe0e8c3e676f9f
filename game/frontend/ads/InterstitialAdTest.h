/*
 * Declares the component that owns both placement ads, with a flag for each and a static reference
 * through which other components reach it.
 */
#pragma once

#include "engine/ads/SimulatedAd.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class TypeRegistry;
}

namespace game {

// The placement network's interstitial and rewarded video.
class InterstitialAdTest : public engine::Component {
public:
    static inline engine::Ref<InterstitialAdTest> instance;

    // True from the loaded callback until the ad is shown or a new request replaces it.
    bool isLoaded = false;
    bool isRewardLoaded = false;

    void start() override;
    void onDestroy() override;

    void LoadInterstitial();
    void LoadRewarded();
    void ShowInterstitial();
    void ShowRewarded();

    static void registerType(engine::TypeRegistry& registry);

private:
    // Empty until the first LoadInterstitial call.
    std::unique_ptr<engine::SimulatedAd> interstitial_;
    std::unique_ptr<engine::SimulatedAd> rewarded_;
};

} // namespace game
