/*
 * Switches two groups of scene objects to opposite states from one integer, and reveals a list of
 * balloons in order. balloonFilled keeps its last choice in yes, while turnBalloonOn advances
 * balIndex on its own, so changing views leaves the basket's progress as it is.
 */
#include "game/activities/fuggooScript.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

namespace {
void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}
} // namespace

void fuggooScript::balloonFilled(int32_t x) {
    // Any nonzero value selects the play view; 0 returns to the filling view.
    yes = x != 0;
    setActive(playerControls, yes);
    setActive(baloonInplayerHand, yes);
    setActive(balloonCamera, !yes);
    setActive(baloonObject, !yes);
    setActive(turnThisOn, yes);
}

void fuggooScript::turnBalloonOn() {
    // The basket only fills; once every balloon shows, further calls do nothing.
    if (balIndex < 0 || static_cast<size_t>(balIndex) >= balloonsInBasket.size()) return;
    setActive(balloonsInBasket[static_cast<size_t>(balIndex)], true);
    // The index also moves past an unassigned entry, so a gap uses up one call instead of blocking
    // the balloons behind it.
    ++balIndex;
}

void fuggooScript::registerType(engine::TypeRegistry& registry) {
    registry.add<fuggooScript>("fuggooScript")
        .field("playerControls", &fuggooScript::playerControls)
        .field("baloonInplayerHand", &fuggooScript::baloonInplayerHand)
        .field("balloonCamera", &fuggooScript::balloonCamera)
        .field("baloonObject", &fuggooScript::baloonObject)
        .field("turnThisOn", &fuggooScript::turnThisOn)
        .field("balloonsInBasket", &fuggooScript::balloonsInBasket)
        .op<int32_t>("balloonFilled", &fuggooScript::balloonFilled)
        .op("turnBalloonOn", &fuggooScript::turnBalloonOn);
}

} // namespace game
