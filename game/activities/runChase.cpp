/*
 * Caches the agent, the animator and the starting position in start, then lets pOfcDes send the
 * character to fDestination.
 */
#include "game/activities/runChase.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void runChase::registerType(engine::TypeRegistry& registry) {
    registry.add<runChase>("runChase")
        .field("destination", &runChase::destination)
        .field("fDestination", &runChase::fDestination)
        .field("player", &runChase::player)
        .op("pOfcDes", &runChase::pOfcDes);
}

void runChase::start() {
    agent = getComponent<engine::NavMeshAgent>();
    anim = getComponent<engine::Animator>();
    startPos = transform().position();
}

void runChase::pOfcDes() {
    if (anim.assigned()) anim->SetBool("principalOffice", true);
    // The walk needs both an agent and a destination, but not the animator: the flag above and the
    // movement work independently of each other.
    if (agent.assigned() && fDestination.assigned()) {
        agent->setDestination(fDestination->transform().position());
        agent->speed = 0.1f;
    }
}

} // namespace game
