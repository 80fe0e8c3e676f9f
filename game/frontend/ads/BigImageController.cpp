/*
 * Draws a number on each enable and, on a 1, switches on two children of the in-house completion
 * object, found by position.
 */
#include "game/frontend/ads/BigImageController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/frontend/ads/InHouseAds.h"

namespace game {

void BigImageController::registerType(engine::TypeRegistry& r) {
    r.add<BigImageController>("BigImageController");
}

void BigImageController::onEnable() {
    engine::GameObject& inhouse = InHouseAds::find("IH_Complete", {1});
    int mine = engine().random().range(0, 3);
    // An image that is already on overrides the draw, so re-enabling cannot lose it.
    if (inhouse.activeSelf()) mine = 1;
    if (mine == 1) {
        InHouseAds::find("IH_Complete", {3}).setActive(true);
        inhouse.setActive(true);
    }
}

} // namespace game
