/*
 * Looks up an animator through the object's parents at start, then plays the configured state on
 * each trigger entry without checking what entered.
 */
#include "game/activities/doorHandler.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void doorHandler::registerType(engine::TypeRegistry& registry) {
    registry.add<doorHandler>("doorHandler").field("animationName", &doorHandler::animationName);
}

void doorHandler::start() {
    anim = gameObject().getComponentInParent<engine::Animator>();
}

void doorHandler::onTriggerEnter(engine::Collider&) {
    if (anim.assigned()) anim->Play(animationName);
}

} // namespace game
