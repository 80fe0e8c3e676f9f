#include "engine/physics/PhysicsRaycaster.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene3d/Camera.h"

namespace engine {

GameObject* PhysicsRaycaster::pick(Engine& engine, Vec2 position, Vec2 screen) {
    // Without a physics world there is no collider to hit.
    auto* physics = engine.find<PhysicsWorld>();
    if (!physics) return nullptr;
    Camera* camera = Camera::drawing(engine.world());
    if (!camera) return nullptr;
    // What the player sees is what is hit, even before the next physics step.
    physics->syncTransforms();
    RaycastHit hit;
    Vec3 origin = camera->transform().position();
    if (!physics->raycast(origin, camera->screenPointToDirection(position, screen), hit, camera->farClip))
        return nullptr;
    return hit.collider ? &hit.collider->gameObject() : nullptr;
}

} // namespace engine
