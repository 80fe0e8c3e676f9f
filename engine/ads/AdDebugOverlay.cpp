/*
 * Draws a panel of switches through ScreenGui and writes each press straight into the live
 * AdBehaviour entries of AdNetworks, where the next load or show reads them. The constructor adds
 * the panel callback and the destructor removes it by its id, since the callback captures this
 * object.
 */
#include "engine/ads/AdDebugOverlay.h"

#include "engine/ads/AdNetworks.h"
#include "engine/ads/AdStage.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/ScreenGui.h"

#include <string>

namespace engine {

namespace {

struct Row {
    const char* role;
    AdFormat format;
};
// One line of switches per entry, top to bottom.
constexpr Row Rows[] = {
    {"interstitial", AdFormat::Interstitial},
    {"placement", AdFormat::Interstitial},
    {"placement", AdFormat::Rewarded},
    {"placement", AdFormat::Banner},
    {"mediation", AdFormat::Interstitial},
    {"mediation", AdFormat::Rewarded},
    {"mediation", AdFormat::Banner},
    {"incentive", AdFormat::Interstitial},
    {"incentive", AdFormat::RewardedInterstitial},
    {"incentive", AdFormat::Banner},
    {"video", AdFormat::Video},
};

const char* onOff(bool on) {
    return on ? "on" : "off";
}

} // namespace

AdDebugOverlay::AdDebugOverlay(Engine& engine) : engine_(engine) {
    panel_ = engine_.get<ScreenGui>().addPanel([this](ScreenGui& gui) {
        // The key is read before the visibility test, otherwise a hidden overlay could not be
        // opened again.
        if (engine_.get<Input>().keyDown("f4")) visible_ = !visible_;
        if (!visible_) return;
        AdNetworks& ads = engine_.get<AdNetworks>();
        Device& device = engine_.get<Device>();
        float x = 20, y = 20, h = 34;
        bool online = device.internetReachable();
        // The label is the inverse of reachability: while online it reads "off", and a press
        // overrides reachability to false.
        if (gui.button({x, y, 620, h}, std::string("Flight mode: ") + onOff(!online) + "  (F4 hides)"))
            device.setReachabilityOverride(!online);
        y += h + 8;
        // The card shows the advertised game; here the developer sees which network and format it is.
        if (AdStage& stage = ads.stage(); stage.fullScreenShowing()) {
            // Drops the first four characters; substr throws if the title is shorter than that.
            gui.button({x, y, 620, h}, "Showing: " + stage.fullScreenTitle().substr(4));
            y += h + 8;
        }
        for (const Row& row : Rows) {
            // A reference into the stored settings, so the toggles below need no write-back. A
            // missing entry is created with defaults.
            AdBehaviour& b = ads.behaviour(row.role, row.format);
            std::string name = ads.displayName(row.role) + " " + adFormatName(row.format);
            gui.button({x, y, 300, h}, name);
            if (gui.button({x + 310, y, 100, h}, std::string("ready ") + onOff(b.ready))) b.ready = !b.ready;
            // Shown inverted: "fill on" means loadFails is false.
            if (gui.button({x + 420, y, 100, h}, std::string("fill ") + onOff(!b.loadFails)))
                b.loadFails = !b.loadFails;
            if (gui.button({x + 530, y, 90, h}, std::string("show ") + onOff(!b.showFails)))
                b.showFails = !b.showFails;
            y += h + 4;
        }
    });
}

AdDebugOverlay::~AdDebugOverlay() {
    // Uses find and a null check, because the gui may already be gone at shutdown.
    if (auto* gui = engine_.find<ScreenGui>()) gui->removePanel(panel_);
}

} // namespace engine
