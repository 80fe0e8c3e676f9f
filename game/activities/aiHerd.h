#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

// A character roaming between waypoints (never back to the first), which
// breaks into a run when something tagged ScareTag ("damageable" unless set)
// touches it and calms down at the next waypoint; its agent moves at Speed.
class aiHerd : public engine::Component {
public:
    float Speed = 1.0f;
    float _tempSpeed = 0;
    std::vector<engine::Ref<engine::Transform>> Waypoints;
    int32_t _currentWayPoint = 0;
    std::string ScareTag = "damageable";

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Ref<engine::NavMeshAgent> _agent;
    engine::Ref<engine::Animator> _anim;
};

} // namespace game
