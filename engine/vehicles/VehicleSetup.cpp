/*
 * Shared steps for putting a vehicle component on a raycast vehicle: find its body, fill in its
 * model parts, then make, look up or remove the vehicle. PhysicsWorld holds the vehicle by body,
 * so callers keep only the body pointer and ask again each time.
 */
#include "engine/vehicles/VehicleSetup.h"

#include "engine/animation/ModelInstance.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

#include <string>

namespace engine {

Rigidbody* vehicleBody(Component& vehicle, std::string_view type, std::string_view what) {
    auto* body = vehicle.getComponent<Rigidbody>();
    if (!body)
        vehicle.log().error(std::string(type) + ": the " + std::string(what) +
                                " needs a Rigidbody on its object",
                            &vehicle.gameObject());
    return body;
}

void findModelParts(GameObject& root,
                    std::initializer_list<std::pair<Ref<GameObject>*, std::string_view>> parts) {
    auto* model = root.getComponentInChildren<ModelInstance>();
    if (!model) return;
    // Parts already set are kept, and a name the model lacks leaves its part unset, so callers
    // must check each one.
    for (const auto& [part, node] : parts)
        if (!part->get())
            if (GameObject* o = model->findNode(node)) *part = o;
}

btRaycastVehicle* raycastVehicle(Engine& engine, Rigidbody* body,
                                 const std::function<std::vector<PhysicsWorld::VehicleWheel>()>& wheels) {
    if (!body || !body->isActiveAndEnabled()) return nullptr;
    auto& physics = engine.get<PhysicsWorld>();
    // An existing vehicle is returned before wheels is called, which makes this cheap enough for
    // every physics step.
    if (btRaycastVehicle* v = physics.vehicle(*body)) return v;
    return physics.addVehicle(*body, wheels());
}

btRaycastVehicle* existingVehicle(Engine& engine, const Rigidbody* body) {
    auto* physics = engine.find<PhysicsWorld>();
    return physics && body ? physics->vehicle(*body) : nullptr;
}

void removeRaycastVehicle(Engine& engine, const Rigidbody* body) {
    // A null body or an engine without a physics world is accepted, so this may run before the
    // vehicle was ever made.
    if (auto* physics = engine.find<PhysicsWorld>(); physics && body) physics->removeVehicle(*body);
}

} // namespace engine
