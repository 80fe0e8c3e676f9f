/*
 * Sends an agent between randomly drawn waypoints and makes it run when a collider with the scare
 * tag enters its trigger. start() picks the first destination, and update() picks another once the
 * current one is less than one unit away. A scare overwrites Speed, and the next arrival restores
 * it from _tempSpeed.
 */
#include "game/activities/aiHerd.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void aiHerd::registerType(engine::TypeRegistry& registry) {
    registry.add<aiHerd>("aiHerd")
        .field("Speed", &aiHerd::Speed)
        .field("_tempSpeed", &aiHerd::_tempSpeed)
        .field("Waypoints", &aiHerd::Waypoints)
        .field("_currentWayPoint", &aiHerd::_currentWayPoint)
        .field("ScareTag", &aiHerd::ScareTag);
}

void aiHerd::start() {
    _agent = getComponent<engine::NavMeshAgent>();
    if (_agent.assigned()) _agent->speed = Speed;
    const int count = static_cast<int>(Waypoints.size());
    if (count < 2) {
        log().error("aiHerd needs at least two waypoints", &gameObject());
        // Once disabled, update() does not index a list that may be empty.
        setEnabled(false);
        return;
    }
    // The upper bound is exclusive: four waypoints give 1, 2 or 3, and entry 0 is not drawn.
    _currentWayPoint = engine().random().range(1, count);
    _tempSpeed = Speed;
    _anim = getComponent<engine::Animator>();
    if (_anim.assigned()) _anim->SetBool("isPatrol", true);
    if (_agent.assigned() && Waypoints[static_cast<size_t>(_currentWayPoint)].assigned())
        _agent->setDestination(Waypoints[static_cast<size_t>(_currentWayPoint)]->position());
}

void aiHerd::update() {
    const auto& current = Waypoints[static_cast<size_t>(_currentWayPoint)];
    if (!current.assigned() || engine::Vec3::distance(transform().position(), current->position()) >= 1)
        return;
    // The last entry is left out here: it is only ever the first destination.
    // A pick of the waypoint already reached is simply drawn again next frame.
    const int count = static_cast<int>(Waypoints.size());
    // Five waypoints give 1 to 3. With two, the range from 1 to 1 would be empty, so index 1 is
    // set directly.
    _currentWayPoint = count > 2 ? engine().random().range(1, count - 1) : 1;
    const auto& next = Waypoints[static_cast<size_t>(_currentWayPoint)];
    if (_agent.assigned() && next.assigned()) _agent->setDestination(next->position());
    if (_anim.assigned()) _anim->SetBool("isRunning", false);
    Speed = _tempSpeed;
    if (_agent.assigned()) _agent->speed = Speed;
}

void aiHerd::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag(ScareTag)) return;
    if (_anim.assigned()) _anim->SetBool("isRunning", true);
    // The run is the agent's too, not only the clip's.
    Speed = 4;
    if (_agent.assigned()) _agent->speed = Speed;
}

} // namespace game
