#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/EnumNames.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class TypeRegistry;
struct PhysicsRecord;

// How addForce applies its vector: a force (mass-dependent, over the next physics
// step), an acceleration (the same, ignoring mass), an impulse (at once,
// mass-dependent) or a change of velocity (at once, ignoring mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

template <> struct EnumNames<ForceMode> { static std::vector<std::pair<std::string, int>> get(); };

// Bits of Rigidbody::constraints: movement along or rotation about a world axis
// that the physics step does not change.
namespace RigidbodyConstraints {
constexpr int32_t None = 0;
constexpr int32_t FreezePositionX = 2;
constexpr int32_t FreezePositionY = 4;
constexpr int32_t FreezePositionZ = 8;
constexpr int32_t FreezeRotationX = 16;
constexpr int32_t FreezeRotationY = 32;
constexpr int32_t FreezeRotationZ = 64;
constexpr int32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int32_t FreezeAll = FreezePosition | FreezeRotation;
} // namespace RigidbodyConstraints

// A body moved by the physics step, with the colliders on its object and on the
// children that have no body of their own. A dynamic body is moved by gravity,
// forces and contacts, and its transform is written after every step; a
// kinematic body is moved only by its transform and pushes dynamic ones aside.
// The fields are read at the start of every physics step, so they can be
// changed at any time, `isKinematic` included.
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;         // linear damping, per second
    float angularDrag = 0.05f; // angular damping, per second
    bool useGravity = true;
    bool isKinematic = false;
    int32_t constraints = RigidbodyConstraints::None;
    // World-space velocity in units per second; the step writes it back.
    Vec3 velocity;
    // World-space angular velocity in radians per second.
    Vec3 angularVelocity;

    void onEnable() override;
    void onDisable() override;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // A resting body sleeps: the step leaves it alone until something touches it,
    // a force is added or its velocity is set.
    bool isSleeping() const;
    void sleep();
    void wakeUp();

    static void registerType(TypeRegistry& registry);

private:
    friend class PhysicsWorld;
    PhysicsRecord* record_ = nullptr;
    Vec3 pendingForce_; // world force for the next step, mass included
    bool wantSleep_ = false;
    bool wantWake_ = false;
};

} // namespace engine
