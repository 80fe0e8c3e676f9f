#pragma once

#include "engine/ads/SimulatedAd.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class TypeRegistry;
}

namespace game {

// The interstitial network's wrapper, kept across scene loads (a second one removes
// its own object at once), and the fallback banner operations.
class AdmobScript : public engine::Component {
public:
    static inline engine::Ref<AdmobScript> instance;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void RequestInterstitial();
    void showInterstitial();

    // The fallback banner operations: every one shows its banner at the top.
    static void BannerTL();
    static void BannerTR();
    static void BannerTC();
    static void BannerBL();
    static void BannerBR();
    static void BannerBC();
    static void Hidee();

    bool interstitialLoaded() const { return interstitial_ && interstitial_->isLoaded(); }

    static void registerType(engine::TypeRegistry& registry);

private:
    static void fallbackBanner();
    std::unique_ptr<engine::SimulatedAd> interstitial_;
};

} // namespace game
