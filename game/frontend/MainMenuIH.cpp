#include "game/frontend/MainMenuIH.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/AddsCalling.h"
#include "game/frontend/GoogleAnalytics.h"
#include "game/frontend/ads/AdGuard.h"
#include "game/frontend/ads/InHouseAds.h"

namespace game {

void MainMenuIH::registerType(engine::TypeRegistry& r) {
    r.add<MainMenuIH>("MainMenuIH").op("ShowRNow", &MainMenuIH::ShowRNow);
}

void MainMenuIH::ShowRNow() {
    if (Util::Store().getInt(Keys::POP) != 1) return;
    AdGuard::run(
        log(), "ShowRNow: the rating page was not opened", [] { AddsCalling::Show_Rating(); }, &gameObject());
    AdGuard::run(
        log(), "ShowRNow: analytics screen \"RUR\" not sent",
        [] { GoogleAnalytics::instance->LogScreen("RUR"); }, &gameObject());
}

void MainMenuIH::onDisable() {
    // The prompt's panels are scene objects found by name while they are active.
    if (engine().world().find("2")) {
        InHouseAds::find("2", {1}).setActive(false);
        InHouseAds::find("2", {2}).setActive(false);
    }
    if (Util::Store().getInt(Keys::AmazonAds) == 1 && engine().world().find("Ban"))
        InHouseAds::find("Ban", {1}).setActive(true);
    // Without the splash's ad objects (a scene started on its own) there is nothing to hide.
    if (!engine().world().find("Big")) return;
    engine::GameObject& big = InHouseAds::find("Big", {1});
    big.setActive(false);
    if (!big.children().empty() && !big.children()[0]->children().empty())
        big.children()[0]->children()[0]->setActive(false);
}

} // namespace game
