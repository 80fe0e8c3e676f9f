/*
 * Keeps an interstitial requested ahead of need and sends banner requests to a shared fallback.
 * showInterstitial uses its own ad if that has loaded and otherwise turns to InterstitialAdTest.
 * The stored PAK value records whether a banner counts as being on screen: the banner methods set
 * it to 1, Hidee acts only on 1 and puts it back to 0, and start clears it.
 */
#include "game/frontend/ads/AdmobScript.h"

#include "engine/ads/AdNetworks.h"
#include "engine/ads/IncentiveNetwork.h"
#include "engine/ads/InterstitialNetwork.h"
#include "engine/ads/MediationNetwork.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/AddsCalling.h"
#include "game/frontend/ads/AddIds.h"
#include "game/frontend/ads/InterstitialAdTest.h"

namespace game {

void AdmobScript::registerType(engine::TypeRegistry& r) {
    r.add<AdmobScript>("AdmobScript")
        .op("RequestInterstitial", &AdmobScript::RequestInterstitial)
        .op("showInterstitial", &AdmobScript::showInterstitial);
}

void AdmobScript::awake() {
    if (instance && instance.get() != this) {
        // Switched off at once (it never starts) and removed at the end of the frame.
        gameObject().setActive(false);
        world().destroy(&gameObject());
        return;
    }
    instance = this;
    world().keepAcrossLoads(&gameObject());
}

void AdmobScript::start() {
    AddIds::ensureLoaded();
    RequestInterstitial();
    Util::Store().setInt(Keys::PAK, 0);
}

void AdmobScript::onDestroy() {
    // A removed duplicate comes through here as well and must leave the surviving instance in
    // place.
    if (instance.get() == this) instance.reset();
}

void AdmobScript::RequestInterstitial() {
    // Each call replaces the interstitial held so far, so showInterstitial looks only at the
    // latest request.
    interstitial_ =
        engine().get<engine::AdNetworks>().interstitial().createInterstitial(AddIds::AdmobInterstitialId);
    engine::Log& l = log();
    auto& cb = interstitial_->callbacks;
    // The callbacks capture the log and not this, so they do not depend on the component's fields.
    cb.loaded = [&l] { l.info("HandleAdLoaded event received"); };
    cb.failed = [&l](const std::string& e) {
        l.info("HandleFailedToReceiveAd event received with message: " + e);
    };
    cb.opened = [&l] { l.info("HandleAdOpened event received"); };
    cb.closed = [&l](engine::AdStage::Outcome) { l.info("HandleAdClosed event received"); };
    cb.clicked = [&l] { l.info("HandleAdLeavingApplication event received"); };
    interstitial_->load();
}

void AdmobScript::showInterstitial() {
    if (interstitial_ && interstitial_->isLoaded()) {
        interstitial_->show();
        // The next ad is requested straight away, giving it time to load before the following
        // call.
        RequestInterstitial();
        InterstitialAdTest::instance->LoadInterstitial();
    } else if (Util::Store().getInt(Keys::POP) == 1) {
        InterstitialAdTest::instance->ShowInterstitial();
    }
}

void AdmobScript::fallbackBanner() {
    engine::KeyValueStore& store = Util::Store();
    // Hiding has to come first, because Hidee sets PAK to 0. Starting from 1, the value goes to 0,
    // the new banner is asked for, and it ends at 1 again.
    if (store.getInt(Keys::PAK) == 1) Hidee();
    AddsCalling::ShowIronLovinBanner();
    store.setInt(Keys::PAK, 1);
}

void AdmobScript::BannerTL() {
    // The TL, TR, TC, BR and BC methods all make this same call, so the position asked for does
    // not change the result.
    fallbackBanner();
}
void AdmobScript::BannerTR() {
    fallbackBanner();
}
void AdmobScript::BannerTC() {
    fallbackBanner();
}
void AdmobScript::BannerBR() {
    fallbackBanner();
}
void AdmobScript::BannerBC() {
    fallbackBanner();
}

// What a bottom-left banner should show is not settled: it hides what is shown and
// counts as a banner on screen.
void AdmobScript::BannerBL() {
    engine::KeyValueStore& store = Util::Store();
    if (store.getInt(Keys::PAK) == 1) Hidee();
    store.setInt(Keys::PAK, 1);
}

void AdmobScript::Hidee() {
    engine::KeyValueStore& store = Util::Store();
    // Makes a repeated call harmless: after the first, PAK is 0 and nothing more is done.
    if (store.getInt(Keys::PAK) != 1) return;
    // The engine is taken from Engine::current because this method is called without an object, as
    // AdViewTest does.
    auto& networks = engine::Engine::current().get<engine::AdNetworks>();
    // PAK does not tell which network is showing a banner, so each is told to hide its own.
    networks.mediation().hideBanner();
    networks.incentive().hideBanner();
    AddsCalling::hidebanners();
    store.setInt(Keys::PAK, 0);
}

} // namespace game
