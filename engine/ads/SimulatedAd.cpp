/*
 * Runs ads and banners through load, show and dispose, with timing and failures taken from the
 * behaviour AdNetworks gives for their role and format. load() schedules a delayed callback that
 * sets loaded_ or reports the error; show() hands the ad to the shared AdStage, whose outcome
 * comes back through `closed`. Delayed callbacks hold a weak reference to alive_ and check it
 * first, so they do nothing once the object is disposed or destroyed.
 */
#include "engine/ads/SimulatedAd.h"

#include "engine/ads/AdNetworks.h"

namespace engine {

namespace {

// A rewarded interstitial counts down like a rewarded ad; formats not listed can be closed at
// once.
AdStage::Kind stageKind(AdFormat format) {
    switch (format) {
    case AdFormat::Rewarded:
    case AdFormat::RewardedInterstitial:
        return AdStage::Kind::Rewarded;
    case AdFormat::Video:
        return AdStage::Kind::Video;
    default:
        return AdStage::Kind::Interstitial;
    }
}

} // namespace

SimulatedAd::SimulatedAd(AdNetworks& networks, std::string role, AdFormat format, std::string id)
    : networks_(networks), role_(std::move(role)), format_(format), id_(std::move(id)),
      alive_(std::make_shared<bool>(true)) {
    // A behaviour marked ready starts out loaded, so load() then returns at once and `loaded` is
    // not called.
    loaded_ = networks_.behaviour(role_, format_).ready;
}

SimulatedAd::~SimulatedAd() {
    *alive_ = false;
}

void SimulatedAd::load() {
    if (loading_ || loaded_ || !*alive_) return;
    loading_ = true;
    const AdBehaviour& b = networks_.behaviour(role_, format_);
    std::weak_ptr<bool> alive = alive_;
    networks_.after(b.loadSeconds, [this, alive] {
        if (auto a = alive.lock(); !a || !*a) return;
        // Cleared before the callbacks, so a `failed` handler may call load() again straight away.
        loading_ = false;
        // Read again on arrival: a change of behaviour during the wait decides the result, though
        // the delay was fixed at the start.
        const AdBehaviour& now = networks_.behaviour(role_, format_);
        if (now.loadFails) {
            if (callbacks.failed) callbacks.failed(now.loadError);
            return;
        }
        loaded_ = true;
        if (callbacks.loaded) callbacks.loaded();
    });
}

bool SimulatedAd::show() {
    if (!*alive_) return false;
    const AdBehaviour& b = networks_.behaviour(role_, format_);
    // A show that fails by configuration leaves loaded_ set, so the same ad can be tried again
    // without a load.
    if (!loaded_ || b.showFails) {
        if (callbacks.showFailed)
            callbacks.showFailed(loaded_ ? "The ad could not be shown" : "No ad loaded");
        return false;
    }
    // Each load is good for one show. Cleared before the stage is called, so handlers that run
    // from there on can already load the next ad.
    loaded_ = false;
    std::weak_ptr<bool> alive = alive_;
    networks_.stage().showFullScreen(networks_.displayName(role_), adFormatName(format_), stageKind(format_),
                                     [this, alive](AdStage::Outcome outcome) {
                                         if (auto a = alive.lock(); !a || !*a) return;
                                         if (callbacks.closed) callbacks.closed(outcome);
                                     });
    if (callbacks.opened) callbacks.opened();
    return true;
}

void SimulatedAd::dispose() {
    *alive_ = false;
    // A disposed ad can't be revived: load() and show() both refuse once the flag is false.
    loaded_ = loading_ = false;
}

SimulatedBanner::SimulatedBanner(AdNetworks& networks, std::string role, std::string id)
    : networks_(networks), role_(std::move(role)), id_(std::move(id)), alive_(std::make_shared<bool>(true)) {
    loaded_ = networks_.behaviour(role_, AdFormat::Banner).ready;
}

SimulatedBanner::~SimulatedBanner() {
    dispose();
}

void SimulatedBanner::load() {
    if (loading_ || loaded_ || !*alive_) return;
    loading_ = true;
    std::weak_ptr<bool> alive = alive_;
    networks_.after(networks_.behaviour(role_, AdFormat::Banner).loadSeconds, [this, alive] {
        if (auto a = alive.lock(); !a || !*a) return;
        loading_ = false;
        const AdBehaviour& now = networks_.behaviour(role_, AdFormat::Banner);
        if (now.loadFails) {
            if (callbacks.failed) callbacks.failed(now.loadError);
            return;
        }
        loaded_ = true;
        if (callbacks.loaded) callbacks.loaded();
    });
}

bool SimulatedBanner::show() {
    if (!*alive_ || !loaded_ || networks_.behaviour(role_, AdFormat::Banner).showFails) return false;
    AdStage& stage = networks_.stage();
    // A network shows one banner at a time.
    stage.hideBanner(networks_.displayName(role_));
    // The stage knows banners by display name, so the hide above also clears this network's strip
    // from the other edge.
    stage.showBanner(networks_.displayName(role_), edge, x, width);
    shown_ = true;
    networks_.bannerShown(this);
    if (callbacks.impression) callbacks.impression();
    return true;
}

void SimulatedBanner::hide() {
    if (!shown_) return;
    // loaded_ stays set, so a hidden banner can be shown again without a new load.
    shown_ = false;
    networks_.bannerHidden(this);
    networks_.stage().hideBanner(networks_.displayName(role_));
}

void SimulatedBanner::dispose() {
    if (!*alive_) return;
    // Comes before the flag is cleared, so the stage and AdNetworks let go of the banner. The
    // destructor takes this path too, and a second call returns above.
    hide();
    *alive_ = false;
    loaded_ = loading_ = false;
}

} // namespace engine
