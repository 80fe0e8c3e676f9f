#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

#include <cstdint>

namespace engine {

class NavigationWorld;
class TypeRegistry;

// Moves its object along the navigation mesh to a destination, as one member of
// the scene's crowd: agents steer around each other and slow down on arrival.
// The crowd owns the position; the agent writes it to the transform each frame,
// turns the object to face where it walks and hands its walking speed to the
// animator's "Forward" parameter. A destination off the mesh, or
// out of reach, is replaced by the nearest point the agent can walk to.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.4f;
    float height = 1.8f;
    bool updateRotation = true;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Sets the destination; false when there is no mesh near it at all.
    bool setDestination(Vec3 target);
    // Drops the path: the agent stops where it is.
    void resetPath();
    // The destination in use (after snapping onto the mesh).
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    // Length of the path still to walk (0 without a path).
    float remainingDistance() const;
    // True once the agent came within its stopping distance of its last destination.
    bool arrived() const { return arrived_; }
    Vec3 velocity() const;
    // Walking speed as a share of `speed`, 0..1: what a character's animator blends on.
    float forwardAmount() const;
    // In the crowd of the current mesh.
    bool onMesh() const { return crowdIndex_ >= 0; }

    // Called when the crowd goes away (a rebuild): the agent joins again later.
    void forgetCrowd() { crowdIndex_ = -1; }

    static void registerType(TypeRegistry& registry);

private:
    NavigationWorld& nav();
    bool join();
    bool requestTarget();
    void leave();

    NavigationWorld* nav_ = nullptr;
    int crowdIndex_ = -1;
    uint32_t generation_ = 0;
    float appliedSpeed_ = -1, appliedAcceleration_ = -1;
    Vec3 requested_, destination_;
    bool hasPath_ = false, arrived_ = false;
};

} // namespace engine
