/*
 * Sets up advertising for the whole run from one kept component. awake settles which copy stays,
 * loads the identifiers, writes the switches to the store and starts mediation; start makes the
 * object outlive scene loads, keeps the device awake and starts the incentive network.
 */
#include "game/frontend/ads/Adds.h"

#include "engine/ads/AdNetworks.h"
#include "engine/ads/IncentiveNetwork.h"
#include "engine/ads/MediationNetwork.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/ads/AddIds.h"
#include "game/frontend/ads/AdmobScript.h"

namespace game {

void Adds::registerType(engine::TypeRegistry& r) {
    r.add<Adds>("Adds")
        .field("SmartBanner", &Adds::SmartBanner)
        .field("TopBanner", &Adds::TopBanner)
        .field("IronSourceBanner", &Adds::IronSourceBanner)
        .field("AppLovinBanner", &Adds::AppLovinBanner)
        .field("IsAmazon", &Adds::IsAmazon);
}

void Adds::awake() {
    // A later copy returns before it touches the store or the networks, so the first one's setup
    // stands.
    if (instance && instance.get() != this) {
        // Switched off at once (nothing on it starts) and removed at the end of the frame.
        gameObject().setActive(false);
        world().destroy(&gameObject());
        return;
    }
    instance = this;
    AddIds::ensureLoaded();
    engine::KeyValueStore& store = Util::Store();
    // SmartBanner wins over TopBanner: both set stores 1, TopBanner alone 2, neither 0.
    store.setInt(Keys::banner, SmartBanner ? 1 : TopBanner ? 2 : 0);
    if (IronSourceBanner) {
        store.setInt(Keys::IronSource, 1);
    } else if (AppLovinBanner) {
        store.setInt(Keys::AppLovin, 1);
    } else {
        store.setInt(Keys::IronSource, 0);
        store.setInt(Keys::AppLovin, 0);
    }
    store.setInt(Keys::AmazonAds, IsAmazon ? 1 : 0);
    auto& mediation = engine().get<engine::AdNetworks>().mediation();
    // Needs ensureLoaded to have run, since Appkey is empty until the settings file is read.
    mediation.init(AddIds::Appkey, {"rewardedVideo", "interstitial", "offerwall", "banner"});
    mediation.loadInterstitial();
    store.setInt(Keys::Show_Ads, 1);
    store.setInt(Keys::POP, 1);
}

void Adds::onDestroy() {
    // The test keeps a removed duplicate from clearing the reference to the kept component.
    if (instance.get() == this) instance.reset();
}

void Adds::start() {
    world().keepAcrossLoads(&gameObject());
    engine().get<engine::Device>().keepAwake(true);
    auto& incentive = engine().get<engine::AdNetworks>().incentive();
    // The key is handed over before initialize, and both ad loads are asked for after it.
    incentive.setSdkKey(AddIds::IncentiveSdkKey);
    incentive.initialize();
    incentive.preloadInterstitial();
    incentive.loadRewardedInterstitial();
    AdmobScript::instance->RequestInterstitial();
}

} // namespace game
