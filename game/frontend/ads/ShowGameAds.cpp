/*
 * Draws four buttons in one column and runs the matching call when a button reports a press. Three
 * go to AddsCalling; the last one loads a scene and logs a screen name.
 */
#include "game/frontend/ads/ShowGameAds.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/frontend/AddsCalling.h"
#include "game/frontend/GoogleAnalytics.h"

namespace game {

namespace {
// The rows start 75 apart, so a height of 70 leaves a gap of 5.
constexpr float X = 700, Width = 500, Height = 70;
}

void ShowGameAds::registerType(engine::TypeRegistry& r) {
    r.add<ShowGameAds>("ShowGameAds");
}

void ShowGameAds::awake() {
    engine().get<engine::ScreenGui>();
}

void ShowGameAds::onGui(engine::ScreenGui& gui) {
    if (gui.button({X, 150, Width, Height}, "Show_Ads")) AddsCalling::Show_Ads();
    if (gui.button({X, 225, Width, Height}, "Show_Rewarded_Ads")) AddsCalling::Show_Rewarded_Ads();
    if (gui.button({X, 300, Width, Height}, "Show_Amazon_Ads")) AddsCalling::Amazon_Show_Ads();
    if (gui.button({X, 375, Width, Height}, "Load FB Native Scene")) {
        auto& scenes = world().scenes();
        // A negative index skips the load, while the screen name is logged either way.
        if (scenes.indexOf("NativeAdScene") >= 0) scenes.loadSceneAsync("NativeAdScene");
        GoogleAnalytics::instance->LogScreen(scenes.activeScene().name);
    }
}

} // namespace game
