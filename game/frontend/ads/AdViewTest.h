#pragma once

#include "engine/ads/SimulatedAd.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class TypeRegistry;
}

namespace game {

// The placement network's banner view at the top or the bottom of the screen.
class AdViewTest : public engine::Component {
public:
    static inline engine::Ref<AdViewTest> instance;

    void start() override;
    void update() override;
    void onDestroy() override;

    void ShowBannerTop();
    void ShowBannerBottom();
    void Hidee();

    bool hasBanner() const { return banner_ != nullptr; }
    bool bannerShown() const { return banner_ && banner_->shown(); }
    // Banner geometry in the network's units: width 320 and x = width - 50 for a smart
    // banner ("banner" = 1), else the screen width and x = 0.
    int bannerWidth() const;
    int bannerX() const;

    static void registerType(engine::TypeRegistry& registry);

private:
    void show(engine::AdStage::Edge edge);
    void dispose();
    std::unique_ptr<engine::SimulatedBanner> banner_;
    engine::AdStage::Edge position_ = engine::AdStage::Edge::Top;
    bool landscape_ = true;
};

} // namespace game
