/*
 * Relays an integer unchanged to the station script that awake finds through the object's parents;
 * without a station, checkTap does nothing.
 */
#include "game/activities/tapBalloom.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/activities/fuggooScript.h"

namespace game {

void tapBalloom::awake() {
    fScript = engine::Ref<fuggooScript>(gameObject().getComponentInParent<fuggooScript>());
}

void tapBalloom::checkTap(int32_t x) {
    if (fScript) fScript->balloonFilled(x);
}

void tapBalloom::registerType(engine::TypeRegistry& registry) {
    registry.add<tapBalloom>("tapBalloom").op<int32_t>("checkTap", &tapBalloom::checkTap);
}

} // namespace game
