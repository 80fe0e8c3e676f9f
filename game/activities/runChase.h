#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vec3.h"
#include "engine/navigation/NavMeshAgent.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// A student who runs off in the chase: the spot it runs to, the principal's
// office, the player it runs from, and where it started. Its animator's
// idle, run and sorry hooks do the chasing; pOfcDes sends it to the office.
class runChase : public engine::Component {
public:
    engine::Ref<engine::GameObject> destination;
    engine::Ref<engine::GameObject> fDestination;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Vec3 startPos;
    engine::Ref<engine::Animator> anim;

    void start() override;
    void pOfcDes();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
