/*
 * Draws four buttons in one column and runs the matching ad or scene call for the one pressed.
 * onGui draws and reacts in the same pass: the local press helper places a button, and only when
 * that button reports a press does it hand the action to AdGuard::run.
 */
#include "game/frontend/ads/ShowGameAds.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/frontend/AddsCalling.h"
#include "game/frontend/GoogleAnalytics.h"
#include "game/frontend/ads/AdGuard.h"

#include <functional>
#include <string>

namespace game {

namespace {
constexpr float X = 700, Width = 500, Height = 70;
}

void ShowGameAds::registerType(engine::TypeRegistry& r) {
    r.add<ShowGameAds>("ShowGameAds");
}

void ShowGameAds::awake() {
    engine().get<engine::ScreenGui>();
}

void ShowGameAds::onGui(engine::ScreenGui& gui) {
    // A button that fails inside is logged with its label; the panel, and the frame, go on.
    auto press = [&](float y, const char* label, const std::function<void()>& action) {
        if (gui.button({X, y, Width, Height}, label))
            AdGuard::run(log(), std::string("Ad test panel: \"") + label + "\" failed", action,
                         &gameObject());
    };
    press(150, "Show_Ads", [] { AddsCalling::Show_Ads(); });
    press(225, "Show_Rewarded_Ads", [] { AddsCalling::Show_Rewarded_Ads(); });
    press(300, "Show_Amazon_Ads", [] { AddsCalling::Amazon_Show_Ads(); });
    press(375, "Load FB Native Scene", [this] {
        auto& scenes = world().scenes();
        // The load starts only when the scene list gives a non-negative index for the name; the
        // screen is logged in either case, with the name of the active scene.
        if (scenes.indexOf("NativeAdScene") >= 0) scenes.loadSceneAsync("NativeAdScene");
        GoogleAnalytics::instance->LogScreen(scenes.activeScene().name);
    });
}

} // namespace game
