#pragma once

#include "engine/content/Template.h"
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

#include <memory>

namespace engine {
class TypeRegistry;
}

namespace game {

class ballThrowController;

// A thrown water balloon: launched once towards what the thrower aims at; every
// trigger contact splashes, counts a hit on a character tagged "NPCAI" and lets
// the balloon drop, and the balloon is gone 2 seconds after a contact.
class balloonMovement : public engine::Component {
public:
    float speed = 0;
    std::shared_ptr<engine::Template> waterImpactParticle;

    void awake() override;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Ref<ballThrowController> playerController;
    engine::Ref<engine::Rigidbody> rb;
};

} // namespace game
