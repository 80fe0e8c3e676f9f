#pragma once

#include "engine/core/FrameSystems.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class btRaycastVehicle;

namespace engine {

class Engine;
class Collider;
class Rigidbody;

// A line segment of the physics debug view, in world space.
struct DebugLine {
    Vec3 from, to;
    Color color;
};

// The physics facility of an engine, on Bullet. Rigidbody and Collider components
// join it while enabled; the world's fixed step calls step() after the
// components' fixedUpdate. A step reads the scene (new, changed and removed
// bodies and colliders, transforms moved by hand, kinematic bodies' transforms,
// velocities and forces), integrates, writes the dynamic bodies' transforms and
// velocities back, and then reports trigger contacts: exits, enters, then stays,
// each to every component on the trigger's object and on the other collider's
// object, with the other collider. A collider that is disabled or destroyed while
// touching a trigger reports its exits at once.
//
// A trigger contact needs a body on at least one side (the trigger's own or the
// other collider's), so volumes resting on static level geometry stay quiet.
// Queries between steps see the scene as of the last step (or syncTransforms()).
class PhysicsWorld {
public:
    static constexpr float MinimumMass = 1e-4f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsSettings& settings() const;
    // Applies new settings; layers and gravity take effect at once.
    void setSettings(const PhysicsSettings& settings);

    // One physics step of `dt` seconds.
    void step(float dt);
    // Brings Bullet up to date with the scene without stepping.
    void syncTransforms();

    // The closest collider along the ray within maxDistance on the layers of
    // layerMask. A collider that contains the origin is not hit.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                 int32_t layerMask = PhysicsSettings::DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same for a ball of `radius` swept from origin; colliders the ball
    // touches where it starts are not hit.
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                    int32_t layerMask = PhysicsSettings::DefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The colliders a ball of `radius` at `center` overlaps (touching counts),
    // on the layers of layerMask, each once; false when there are none.
    bool overlapSphere(Vec3 center, float radius, std::vector<Collider*>& found,
                       int32_t layerMask = PhysicsSettings::DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A wheel of a raycast vehicle: where its suspension is fixed, in the
    // chassis object's frame, and its size. The wheel hangs below that point
    // along the object's -Y and turns about its X axis.
    struct VehicleWheel {
        Vec3 connection;
        float radius = 0.35f;
        float suspensionRestLength = 0.3f;
        bool front = false;
    };
    // Gives a dynamic body Bullet's raycast vehicle (X right, Y up, Z forward):
    // each wheel is a ray from the chassis that holds it up on a spring and
    // drives, brakes and steers it. The physics world owns the vehicle; it ends
    // with the body (disabled or destroyed) or with removeVehicle. Null when the
    // body is not in the simulation (disabled, or kinematic).
    btRaycastVehicle* addVehicle(Rigidbody& chassis, const std::vector<VehicleWheel>& wheels);
    // The vehicle on this body, or null.
    btRaycastVehicle* vehicle(const Rigidbody& chassis) const;
    void removeVehicle(const Rigidbody& chassis);

    // The outlines of every shape, for a debug overlay.
    void debugLines(std::vector<DebugLine>& out);
    size_t bodyCount() const;
    size_t colliderCount() const;

    // ---- used by the components ----
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    bool isSleeping(const Rigidbody& body) const;
    Rigidbody* attachedRigidbody(const Collider& collider) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FrameSystems::Binding step_;
};

} // namespace engine
