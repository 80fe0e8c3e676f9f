#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// The ad bootstrap: writes the ad switches of the store from its build flags at
// every start and starts the networks. It is kept across scene loads.
class Adds : public engine::Component {
public:
    bool SmartBanner = false;
    bool TopBanner = false;
    bool IronSourceBanner = false;
    bool AppLovinBanner = false;
    bool IsAmazon = false;

    // The bootstrap kept from the first load; a later copy of its object
    // (the splash loaded again) removes itself whole, wrappers and all.
    static inline engine::Ref<Adds> instance;

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
