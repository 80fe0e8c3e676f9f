/*
 * Owns the five simulated networks and the services they share: behaviours per role and format, a
 * queue of delayed results, the interstitial pacing and the list of visible banners. Work passed
 * to after() waits in the queue until frame(), bound to the world's frame systems, finds it due
 * and runs it. Settings text goes through one strict reader into temporary values, which are taken
 * over only when the whole text is valid. A shared alive flag keeps the frame and banner callbacks
 * from using this object once its destruction has begun.
 */
#include "engine/ads/AdNetworks.h"

#include "engine/assets/JsonFile.h"

#include "engine/ads/AdStage.h"
#include "engine/ads/IncentiveNetwork.h"
#include "engine/ads/InterstitialNetwork.h"
#include "engine/ads/MediationNetwork.h"
#include "engine/ads/PlacementNetwork.h"
#include "engine/ads/VideoNetwork.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

struct FormatName {
    const char* key;
    AdFormat format;
};
constexpr FormatName Formats[] = {
    {"interstitial", AdFormat::Interstitial},
    {"rewarded", AdFormat::Rewarded},
    {"rewardedInterstitial", AdFormat::RewardedInterstitial},
    {"banner", AdFormat::Banner},
    {"video", AdFormat::Video},
};

// Guards the settings file only; behaviour() accepts whatever role string it is given.
bool knownRole(const std::string& role) {
    return std::any_of(std::begin(AdNetworks::Roles), std::end(AdNetworks::Roles),
                       [&](const char* r) { return role == r; });
}

} // namespace

// The networks are built in the initializer list, while stage_ is still null, so their
// constructors may keep the reference to this object but must not call stage().
AdNetworks::AdNetworks(Engine& engine)
    : engine_(engine), alive_(std::make_shared<bool>(true)),
      interstitial_(std::make_unique<InterstitialNetwork>(*this)),
      placement_(std::make_unique<PlacementNetwork>(*this)),
      mediation_(std::make_unique<MediationNetwork>(*this)),
      incentive_(std::make_unique<IncentiveNetwork>(*this)), video_(std::make_unique<VideoNetwork>(*this)) {
    // Made before this facility, so it is destroyed after it (the engine frees its
    // facilities in reverse order, when the world and the facility table are gone).
    stage_ = &engine_.get<AdStage>();
    // Settings are optional: without an asset cache, a root or the file, the defaults stay in
    // force. A file that fails to load is logged and also leaves them untouched.
    if (auto* assets = engine_.find<AssetCache>(); assets && !assets->root().empty()) {
        std::filesystem::path file = assets->root() / "settings" / "ad_networks.json";
        std::string error;
        if (std::string outside = AssetCache::leavesRoot(assets->root(), "settings/ad_networks.json");
            !outside.empty())
            engine_.log().error("ad network settings not read: " + outside);
        else if (std::filesystem::exists(file) && !loadSettings(file, error))
            engine_.log().error(error);
    }
    // The callbacks hold the flag weakly, so they neither keep it alive nor depend on this object
    // still existing when they test it.
    std::weak_ptr<bool> alive = alive_;
    frame_ = engine_.world().systems().bind("ad-networks", [this, alive](float) {
        if (auto a = alive.lock(); a && *a) frame();
    });
    // The stage outlives this object and the handler is not taken off it, so the alive test is
    // what makes a late tap do nothing.
    stage().bannerClicked = [this, alive](AdStage::Edge edge) {
        if (auto a = alive.lock(); !a || !*a) return;
        // Walks a copy because a click handler may show or hide banners and so change the list.
        // With two banners on one edge, the one shown first that has a handler gets the tap, and
        // the others do not.
        for (SimulatedBanner* banner : std::vector<SimulatedBanner*>(shownBanners_))
            if (banner->edge == edge && banner->callbacks.clicked) {
                banner->callbacks.clicked();
                return;
            }
    };
}

// The flag drops before anything is freed, so a callback arriving during teardown returns at once.
// The networks go while the banner list still exists, because bannerHidden() needs it.
AdNetworks::~AdNetworks() {
    *alive_ = false;
    // The networks' ads hand their banners back while they go.
    video_.reset();
    incentive_.reset();
    mediation_.reset();
    placement_.reset();
    interstitial_.reset();
}

AdStage& AdNetworks::stage() {
    return *stage_;
}

AdBehaviour& AdNetworks::behaviour(const std::string& role, AdFormat format) {
    // The reference stays valid while other entries are added, as map nodes do not move, but
    // parseSettings() replaces the whole map. Do not hold it across a settings load.
    return behaviours_[{role, format}];
}

std::string AdNetworks::displayName(const std::string& role) const {
    // An empty role would leave no first letter to capitalise, so "Ad" stands in and the result is
    // "Ad network".
    std::string name = role.empty() ? "Ad" : role;
    name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return name + " network";
}

// Each call counts as a request, so ask once per opportunity and keep the answer instead of
// polling.
bool AdNetworks::interstitialDue() {
    return pacing_.request(engine_.world().time().unscaledTime);
}

void AdNetworks::after(float seconds, std::function<void()> fn) {
    double now = engine_.world().time().unscaledTime;
    // Negative, infinite and NaN delays become zero. At time 12 a delay of 0.5 is due at 12.5,
    // while -1 or NaN is due at 12. Even a zero delay waits for a call of frame().
    pending_.push_back({now + std::max(0.0f, std::isfinite(seconds) ? seconds : 0.0f), std::move(fn)});
}

void AdNetworks::frame() {
    if (pending_.empty()) return;
    double now = engine_.world().time().unscaledTime;
    // Results may queue new work (a failed load starting the next one): take the due
    // ones out before running any.
    std::vector<Pending> due;
    // Entries still waiting move to the front and due ones to the back, both in queueing order. At
    // time 10, entries due at 9.8, 11 and 9.5 leave 11 in the queue and run 9.8 before 9.5:
    // results run in the order they were queued, not by due time.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const Pending& p) { return p.due > now; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    // An ad problem never interrupts the game: a failing result is logged.
    for (Pending& p : due) {
        // The try sits inside the loop, so one throwing result does not stop the ones after it.
        try {
            p.fn();
        } catch (const std::exception& e) {
            engine_.log().error(std::string("ad result failed: ") + e.what());
        } catch (...) {
            engine_.log().error("ad result failed");
        }
    }
}

// Stores a plain pointer without owning it, so a banner must be reported hidden before it is
// destroyed. Showing it twice keeps its first place in the list.
void AdNetworks::bannerShown(SimulatedBanner* banner) {
    if (std::find(shownBanners_.begin(), shownBanners_.end(), banner) == shownBanners_.end())
        shownBanners_.push_back(banner);
}

void AdNetworks::bannerHidden(SimulatedBanner* banner) {
    std::erase(shownBanners_, banner);
}

bool AdNetworks::loadSettings(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The file path doubles as the source name that starts each error message.
    return parseSettings(text.str(), file.string(), error);
}

bool AdNetworks::parseSettings(const std::string& text, const std::string& sourceName, std::string& error) {
    // Starts from the current value, so a file without this key keeps the countdown. Behaviours
    // and pacing start from defaults instead: what the file omits is reset, not kept.
    float countdown = stage().rewardedCountdownSeconds;
    Behaviours parsed;
    AdPacing pacing;
    if (!readSettings(text, sourceName, countdown, parsed, pacing, error)) return false;
    behaviours_ = std::move(parsed);
    stage().rewardedCountdownSeconds = countdown;
    // Only the two configured limits are copied, so whatever else pacing_ holds carries on across
    // a reload.
    pacing_.everyRequests = pacing.everyRequests;
    pacing_.minSeconds = pacing.minSeconds;
    return true;
}

// Runs the same reader on throwaway values, so a text accepted here is also accepted by
// parseSettings().
bool AdNetworks::checkSettings(const std::string& text, const std::string& sourceName, std::string& error) {
    float countdown = 0;
    Behaviours parsed;
    AdPacing pacing;
    return readSettings(text, sourceName, countdown, parsed, pacing, error);
}

// Stops at the first error and may by then have filled part of its outputs, so callers must pass
// temporaries and use them only on true. Unknown keys are errors at every level, which catches
// misspelled settings.
bool AdNetworks::readSettings(const std::string& text, const std::string& sourceName, float& countdown,
                              Behaviours& parsed, AdPacing& pacing, std::string& error) {
    // Returns false so that a check can report and leave in one statement. A wrong value gives,
    // after the source name, "$.networks.placement.banner.ready: expected true or false".
    auto fail = [&](const std::string& path, const std::string& reason) {
        error = sourceName + ": " + path + ": " + reason;
        return false;
    };
    nlohmann::json root;
    if (std::string why; !JsonFile::parse(text, root, why)) return fail("$", JsonFile::notJson(why));
    if (!root.is_object()) return fail("$", "expected an object");
    for (auto& [key, value] : root.items()) {
        if (key == "rewardedCountdownSeconds") {
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
                return fail("$.rewardedCountdownSeconds", "expected a number of seconds >= 0");
            countdown = value.get<float>();
        } else if (key == "interstitialPacing") {
            if (!value.is_object()) return fail("$.interstitialPacing", "expected an object");
            for (auto& [field, v] : value.items()) {
                std::string fieldPath = "$.interstitialPacing." + field;
                if (field == "everyRequests") {
                    // The range is tested in 64 bits before narrowing to int, so a huge number
                    // cannot wrap into the allowed range. A value written as 3.0 is refused too,
                    // because it parses as a float.
                    if (!v.is_number_integer() || v.get<std::int64_t>() < 1 || v.get<std::int64_t>() > 1000)
                        return fail(fieldPath, "expected a whole number of requests from 1 to 1000");
                    pacing.everyRequests = v.get<int>();
                } else if (field == "minSeconds") {
                    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
                        return fail(fieldPath, "expected a number of seconds >= 0");
                    pacing.minSeconds = v.get<float>();
                } else {
                    return fail(fieldPath, "unknown field");
                }
            }
        } else if (key == "networks") {
            if (!value.is_object()) return fail("$.networks", "expected an object");
            for (auto& [role, formats] : value.items()) {
                std::string rolePath = "$.networks." + role;
                if (!knownRole(role))
                    return fail(rolePath,
                                "unknown network (interstitial, placement, mediation, incentive, video)");
                if (!formats.is_object()) return fail(rolePath, "expected an object");
                for (auto& [formatKey, fields] : formats.items()) {
                    std::string path = rolePath + "." + formatKey;
                    const std::string& name = formatKey;
                    auto f = std::find_if(std::begin(Formats), std::end(Formats),
                                          [&](const FormatName& n) { return name == n.key; });
                    if (f == std::end(Formats)) return fail(path, "unknown format");
                    if (!fields.is_object()) return fail(path, "expected an object");
                    // Each listed format starts from the struct's defaults, so an entry giving
                    // only "ready" gets a latency of 0.5 seconds and the error "No fill".
                    AdBehaviour b;
                    for (auto& [field, v] : fields.items()) {
                        std::string fieldPath = path + "." + field;
                        if (field == "ready" || field == "loadFails" || field == "showFails") {
                            // Numbers such as 0 or 1 are refused. The conditional below selects
                            // the member itself, so one assignment serves all three flags.
                            if (!v.is_boolean()) return fail(fieldPath, "expected true or false");
                            (field == "ready"       ? b.ready
                             : field == "loadFails" ? b.loadFails
                                                    : b.showFails) = v.get<bool>();
                        } else if (field == "loadSeconds") {
                            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
                                return fail(fieldPath, "expected a number of seconds >= 0");
                            b.loadSeconds = v.get<float>();
                        } else if (field == "loadError") {
                            if (!v.is_string()) return fail(fieldPath, "expected a string");
                            b.loadError = v.get<std::string>();
                        } else {
                            return fail(fieldPath, "unknown field");
                        }
                    }
                    // Reached only when every field of this format has passed.
                    parsed[{role, f->format}] = b;
                }
            }
        } else {
            return fail("$." + key, "unknown field");
        }
    }
    return true;
}

} // namespace engine
