#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeBuild.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Rigidbody;

// What the physics world keeps for each enabled collider and body. Both kinds
// are reached from their component and from the Bullet object's user pointer.
struct PhysicsRecord {
    virtual ~PhysicsRecord() = default;
};

// Bits of a Bullet object's user index, read by the pair filter and the queries.
enum PhysicsObjectKind : int {
    KindStatic = 0,
    KindDynamic = 1 << 0,
    KindKinematic = 1 << 1,
    KindTrigger = 1 << 2,
    KindMoving = 1 << 3, // a body, or a trigger that moves with one
    KindBody = 1 << 4,
};

struct BodyRec;

struct ColliderRec : PhysicsRecord {
    Collider* collider = nullptr;
    uint64_t serial = 0;
    BodyRec* owner = nullptr;
    uint64_t ancestry = 0;
    ShapeBuild build;
    bool hasShape = false;
    Collider::ShapeKey key;
    Vec3 scale{1, 1, 1};
    bool trigger = false;
    int layer = 0;
    float friction = 0, bounciness = 0;
    // The collider's own Bullet object: a static collider or a trigger.
    std::unique_ptr<btCollisionObject> object;
    bool dirty = true;
    Vec3 pos;
    Quat rot;
    // Place in the owner's compound, and the pose of its object in the body's frame.
    int childIndex = -1;
    Vec3 localPos;
    Quat localRot;
    bool warned = false;
    size_t index = 0;
};

struct BodyRec : PhysicsRecord {
    Rigidbody* rb = nullptr;
    uint64_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> children; // compound child i
    // A body with one collider uses that collider's shape itself, placed at
    // `offset` in the object's frame (Bullet's compounds cost much more).
    bool single = false;
    btTransform offset = btTransform::getIdentity();
    bool inWorld = false;
    bool dirty = true;     // compound to be built again
    bool massDirty = true; // mass properties to be worked out again
    bool kinematic = false;
    float mass = 1;
    bool gravity = true;
    int32_t constraints = 0;
    float drag = -1, angularDrag = -1, dampingStep = 0;
    int layer = 0;
    Vec3 pos;
    Quat rot;
    Vec3 velocity, angularVelocity; // as last given to Bullet or written back
    size_t index = 0;
};

// The collider of a Bullet object; for a body, of its compound child `child`.
inline ColliderRec* colliderOf(const btCollisionObject* o, int child) {
    auto* r = static_cast<PhysicsRecord*>(o->getUserPointer());
    if (!r) return nullptr;
    if (!(o->getUserIndex() & KindBody)) return static_cast<ColliderRec*>(r);
    auto* b = static_cast<BodyRec*>(r);
    if (b->children.empty()) return nullptr;
    if (child >= 0 && static_cast<size_t>(child) < b->children.size())
        return b->children[static_cast<size_t>(child)];
    if (b->children.size() == 1) return b->children[0];
    // A triangle mesh child reports its triangle, not its place: take the first mesh.
    for (ColliderRec* c : b->children)
        if (c->build.concave) return c;
    return b->children[0];
}

} // namespace engine
