#include "game/props/GenerateColliders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/MeshRenderer.h"

namespace game {

void GenerateColliders::registerType(engine::TypeRegistry& registry) {
    registry.add<GenerateColliders>("GenerateColliders")
        .op("GanerateColliders", &GenerateColliders::GanerateColliders)
        .op("RemoveColliders", &GenerateColliders::RemoveColliders);
}

void GenerateColliders::GanerateColliders() {
    for (auto* renderer : gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
        engine::GameObject& object = renderer->gameObject();
        if (object.getComponent<engine::Collider>()) continue;
        object.addComponent<engine::MeshCollider>();
        log().info("Add MeshCollider To Object Named " + object.name());
    }
    world().destroyImmediate(this); // nothing of this object is touched after this
}

void GenerateColliders::RemoveColliders() {
    std::vector<engine::GameObject*> owners;
    for (auto* collider : gameObject().getComponentsInChildren<engine::Collider>())
        owners.push_back(&collider->gameObject());
    // One removal per collected collider, each the first left on its object,
    // so an object with several colliders loses all of them.
    for (auto* owner : owners)
        if (auto* collider = owner->getComponent<engine::Collider>()) world().destroyImmediate(collider);
    world().destroyImmediate(this);
}

} // namespace game
