/*
 * Links a component to one agent slot of the shared Detour crowd. Each update makes sure the agent
 * has joined, pushes changed limits, lets the crowd step, then copies position and heading back to
 * the transform and checks for arrival. The slot index means something only together with the
 * crowd generation it was issued under, so the code compares generations before using it. The wish
 * for a destination is kept apart from the slot, which lets it outlive a rebuilt mesh.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/reflect/TypeRegistry.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

namespace engine {

// A joined agent picks up changes to speed and acceleration in update, but radius and height reach
// the crowd only when it joins.
void NavMeshAgent::registerType(TypeRegistry& registry) {
    registry.add<NavMeshAgent>("NavMeshAgent")
        .field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .op("resetPath", &NavMeshAgent::resetPath);
}

// Looked up on first use and then cached. The const methods read nav_ directly, so they must cope
// with it being null.
NavigationWorld& NavMeshAgent::nav() {
    if (!nav_) nav_ = &engine().get<NavigationWorld>();
    return *nav_;
}

void NavMeshAgent::onEnable() {
    nav().addAgent(*this);
}

// The path wish survives disabling: hasPath_ and requested_ stay set, and the next join requests
// the target again.
void NavMeshAgent::onDisable() {
    leave();
    nav().removeAgent(*this);
}

void NavMeshAgent::leave() {
    // After a rebuild the same index could belong to another agent of the new crowd, so it is
    // removed only from the generation that issued it.
    if (crowdIndex_ >= 0 && generation_ == nav().generation())
        if (dtCrowd* crowd = nav().crowd()) crowd->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
}

// Cheap when already joined, so update calls it every frame. Otherwise it retries until there is a
// crowd, mesh near the object and a free slot.
bool NavMeshAgent::join() {
    NavigationWorld& n = nav();
    if (crowdIndex_ >= 0 && generation_ == n.generation()) return true;
    crowdIndex_ = -1;
    dtCrowd* crowd = n.crowd();
    if (!crowd) return false;
    Vec3 start;
    if (!n.mesh().nearestPoint(transform().position(), start)) return false;
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    // Both ranges scale with the agent: a radius of 0.4 looks for neighbours within 4.8 units and
    // shortens its path within 12.
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Slot 0 of the avoidance settings and of the filters is the one NavigationWorld::build
    // configures.
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    const float pos[3] = {start.x, start.y, start.z};
    crowdIndex_ = crowd->addAgent(pos, &p);
    if (crowdIndex_ < 0) return false;
    generation_ = n.generation();
    appliedSpeed_ = speed;
    appliedAcceleration_ = acceleration;
    // Covers a destination set before the crowd existed, or one carried over from the crowd before
    // a rebuild.
    if (hasPath_) requestTarget();
    return true;
}

// requested_ keeps the caller's point so that a later mesh can be searched afresh, while
// destination_ is overwritten with the snapped point.
bool NavMeshAgent::setDestination(Vec3 target) {
    requested_ = target;
    destination_ = target;
    hasPath_ = true;
    arrived_ = false;
    // Without a mesh the wish counts as accepted and waits for update to join. With one, false
    // means the agent itself found no place in the crowd.
    if (!join()) return nav().mesh().built() ? false : true; // asked again once a mesh exists
    return requestTarget();
}

// Needs a valid crowdIndex_ in the current crowd, which join guarantees. The crowd's own small
// search box is tried first, then one reaching 50 units each way.
bool NavMeshAgent::requestTarget() {
    NavigationWorld& n = nav();
    dtCrowd* crowd = n.crowd();
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float* ext = crowd->getQueryExtents();
    const float want[3] = {requested_.x, requested_.y, requested_.z};
    float onMesh[3];
    dtPolyRef targetRef = 0;
    if (dtStatusFailed(query->findNearestPoly(want, ext, filter, &targetRef, onMesh)) || !targetRef) {
        const float far[3] = {50, 50, 50};
        if (dtStatusFailed(query->findNearestPoly(want, far, filter, &targetRef, onMesh)) || !targetRef) {
            hasPath_ = false;
            return false;
        }
    }
    // A target on an island the agent cannot walk to is moved to the closest
    // point of the part it can reach.
    const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
    dtPolyRef startRef = ag->corridor.getFirstPoly();
    if (startRef) {
        dtPolyRef path[256];
        int count = 0;
        // When the target cannot be reached, findPath still succeeds and ends at the polygon
        // closest to it, so a different last polygon reveals the case.
        dtStatus st = query->findPath(startRef, targetRef, ag->npos, onMesh, filter, path, &count, 256);
        if (dtStatusSucceed(st) && count > 0 && path[count - 1] != targetRef) {
            targetRef = path[count - 1];
            float closest[3];
            if (dtStatusSucceed(query->closestPointOnPoly(targetRef, want, closest, nullptr)))
                std::copy(closest, closest + 3, onMesh);
        }
    }
    destination_ = {onMesh[0], onMesh[1], onMesh[2]};
    crowd->requestMoveTarget(crowdIndex_, targetRef, onMesh);
    return true;
}

// Leaves destination_ and arrived_ alone, so arrived() still reports true after update drops a
// finished path.
void NavMeshAgent::resetPath() {
    hasPath_ = false;
    if (crowdIndex_ >= 0 && generation_ == nav().generation())
        if (dtCrowd* crowd = nav().crowd()) crowd->resetMoveTarget(crowdIndex_);
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return 0;
    Vec3 at = transform().position();
    dtCrowd* crowd = nav_ ? nav_->crowd() : nullptr;
    // Outside the current crowd there are no corners to follow, so the straight line serves as the
    // estimate.
    if (crowdIndex_ < 0 || !crowd || generation_ != nav_->generation())
        return Vec3::distance(at, destination_);
    const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
    if (ag->ncorners == 0) return Vec3::distance({ag->npos[0], ag->npos[1], ag->npos[2]}, destination_);
    // The path's next corners, then a straight line past the last one known.
    float total = 0;
    Vec3 from{ag->npos[0], ag->npos[1], ag->npos[2]};
    for (int i = 0; i < ag->ncorners; ++i) {
        Vec3 c{ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]};
        total += Vec3::distance(from, c);
        from = c;
    }
    // The crowd knows only the next few corners. With the end flag the last of them is the target
    // itself and nothing is left to add.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        total += Vec3::distance(from, destination_);
    return total;
}

Vec3 NavMeshAgent::velocity() const {
    dtCrowd* crowd = nav_ ? nav_->crowd() : nullptr;
    if (crowdIndex_ < 0 || !crowd || generation_ != nav_->generation()) return {};
    const float* v = crowd->getAgent(crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

// Walking at 1.75 with a speed of 3.5 gives 0.5; a speed of zero gives 0 instead of a division by
// zero.
float NavMeshAgent::forwardAmount() const {
    return speed > 0 ? std::clamp(velocity().length() / speed, 0.0f, 1.0f) : 0.0f;
}

void NavMeshAgent::update() {
    NavigationWorld& n = nav();
    if (!join()) return;
    dtCrowd* crowd = n.crowd();
    if (speed != appliedSpeed_ || acceleration != appliedAcceleration_) {
        // Starts from the agent's current parameters so that the other values stay as join set
        // them.
        dtCrowdAgentParams p = crowd->getAgent(crowdIndex_)->params;
        p.maxSpeed = speed;
        p.maxAcceleration = acceleration;
        crowd->updateAgentParameters(crowdIndex_, &p);
        appliedSpeed_ = speed;
        appliedAcceleration_ = acceleration;
    }
    // The first agent to get here in a frame moves the whole crowd, and for the others the call
    // does nothing. The state is read after it so that the transform gets this frame's position.
    n.updateCrowd();
    const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
    Vec3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
    // Dropping the vertical part keeps the object upright on slopes. Below 0.05 units per second
    // it keeps its old facing, since the direction of so small a velocity is mostly jitter.
    Vec3 vel{ag->vel[0], 0, ag->vel[2]};
    transform().setPosition(pos);
    if (updateRotation && vel.length() > 0.05f) transform().setRotation(Quat::lookRotation(vel.normalized()));
    // A character's locomotion blends on "Forward"; graphs without it are left alone.
    if (auto* animator = getComponent<Animator>();
        animator && animator->controller && animator->controller->findParameter("Forward") >= 0)
        animator->SetFloat("Forward", forwardAmount());
    // Arrived within the stopping distance, or as close as the crowd lets it
    // come: the avoidance keeps an agent a radius off the mesh's edges.
    float left = hasPath_ ? remainingDistance() : 0;
    // The second test catches an agent that has all but stopped within its own radius: at speed
    // 3.5 that means slower than 0.175. Clearing the path afterwards makes this run once per
    // destination.
    if (hasPath_ && (left <= std::max(stoppingDistance, 0.05f) ||
                     (left <= radius && vel.length() < 0.05f * std::max(speed, 0.1f)))) {
        arrived_ = true;
        resetPath();
    }
}

} // namespace engine
