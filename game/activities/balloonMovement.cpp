/*
 * Launches a projectile toward the thrower's aim and handles what it touches. awake caches the
 * rigid body and the first thrower found, and start reads both to turn the object and push it
 * along its forward axis. From then on control rests with onTriggerEnter, which reports hits back
 * to the thrower and schedules the removal.
 */
#include "game/activities/balloonMovement.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/activities/ballThrowController.h"

namespace game {

void balloonMovement::awake() {
    rb = engine::Ref<engine::Rigidbody>(getComponent<engine::Rigidbody>());
    playerController = engine::Ref<ballThrowController>(world().findFirst<ballThrowController>());
}

void balloonMovement::start() {
    if (playerController && playerController->ray.collider) {
        engine::Vec3 to = playerController->ray.point - transform().position();
        // A balloon that starts exactly on the hit point has no direction to look along, so it
        // keeps its spawned rotation.
        if (to.length() > 0) transform().setRotation(engine::Quat::lookRotation(to));
    }
    // With no collider under the aim, the push follows the rotation the object was spawned with.
    if (rb) rb->addForce(transform().forward() * speed * world().time().deltaTime, engine::ForceMode::Force);
}

void balloonMovement::onTriggerEnter(engine::Collider& other) {
    engine::GameObject* splash = nullptr;
    if (waterImpactParticle)
        splash = waterImpactParticle->instantiate(world(), transform().position(), engine::Quat::identity());
    if (other.gameObject().compareTag("NPCAI") && playerController) playerController->checkCompletion();
    if (rb) rb->useGravity = true;
    if (splash) world().destroy(splash, 1.5f);
    world().destroy(&gameObject(), 2.0f);
}

void balloonMovement::registerType(engine::TypeRegistry& registry) {
    registry.add<balloonMovement>("balloonMovement")
        .field("speed", &balloonMovement::speed)
        .field("waterImpactParticle", &balloonMovement::waterImpactParticle);
}

} // namespace game
