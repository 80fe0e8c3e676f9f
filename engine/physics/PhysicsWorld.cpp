/*
 * Keeps a Bullet world in step with the scene's colliders and rigid bodies. Adding a component
 * only creates a record; the next sync finds each collider's owner, builds shapes, then builds or
 * updates the bodies from their components. A step runs sync, simulates, writes the poses and
 * velocities of active dynamic bodies back to the components, and last updates the trigger
 * contacts. Records hold the values last exchanged with Bullet, so a difference means that code
 * outside changed something. Queries see the world as the last sync or step left it.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeBuild.h"
#include "engine/physics/TriggerContacts.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Compared per axis against the pose last handed to Bullet, not against the previous frame, so
// slow drift adds up until it passes the tolerance and is taken over.
constexpr float PositionTolerance = 1e-5f;
constexpr float RotationTolerance = 1e-5f;
constexpr float ScaleTolerance = 1e-5f;
// Far enough for any level; Bullet needs a finite ray.
constexpr float LongestQuery = 1e5f;

bool near(Vec3 a, Vec3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

bool near(Quat a, Quat b) {
    // q and -q are the same rotation.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // The dot product of two unit quaternions is the cosine of half the angle between them. With a
    // tolerance of 1e-5 that half angle is about 0.0045 rad, so turns under roughly half a degree
    // count as unchanged.
    return d >= 1.0f - RotationTolerance;
}

btQuaternion toBtQuat(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat fromBtQuat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
btTransform poseOf(Vec3 p, Quat q) {
    return btTransform(toBtQuat(q), engine::toBt(p));
}

int32_t bit(int layer) {
    // The mask keeps the shift within 0 to 31, and shifting an unsigned 1 lets layer 31 reach the
    // sign bit without overflowing.
    return static_cast<int32_t>(1u << (layer & 31));
}

// Keeps pairs out of the broadphase that can neither collide nor report: layers
// that do not collide, nothing moving on either side, two static or kinematic
// sides without a trigger, and a body's own triggers against itself.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both directions must agree: each side's layer bit has to be in the other side's mask.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        int k0 = o0->getUserIndex(), k1 = o1->getUserIndex();
        // Static colliders and triggers without a body carry no KindMoving, so pairs among them
        // stop here.
        if (!((k0 | k1) & KindMoving)) return false;
        // Two kinematic bodies, or a kinematic body and a static collider, have neither bit and
        // are dropped; a kinematic body against a trigger passes.
        if (!((k0 | k1) & (KindDynamic | KindTrigger))) return false;
        const BodyRec* b0 = bodyOf(o0);
        const BodyRec* b1 = bodyOf(o1);
        // Two ownerless objects both give null and must not count as the same body, hence the
        // check of b0 first.
        return !(b0 && b0 == b1);
    }
    // Reads the user pointer without a null check, so an object needs its record and its user
    // index before it enters the world. The result is null for a collider without an owner.
    static const BodyRec* bodyOf(const btCollisionObject* o) {
        auto* r = static_cast<PhysicsRecord*>(o->getUserPointer());
        if (o->getUserIndex() & KindBody) return static_cast<BodyRec*>(r);
        return static_cast<ColliderRec*>(r)->owner;
    }
};

// Turns Bullet's debug drawing into a list of lines; contact points, warnings and text are
// dropped. `out` must be set before anything is drawn.
struct LineCollector : btIDebugDraw {
    std::vector<DebugLine>* out = nullptr;
    int mode = DBG_DrawWireframe;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out->push_back({fromBt(from), fromBt(to), Color{color.x(), color.y(), color.z(), 1}});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};

} // namespace

// Owns the Bullet world and the records. The world is declared after the dispatcher, broadphase,
// solver and configuration it points to, so it is destroyed before them. Bullet holds raw pointers
// to bodies, objects and shapes, so whatever a record owns has to leave the world before it is
// freed.
struct PhysicsWorld::Impl {
    Engine& engine;
    PhysicsSettings settings;
    PairFilter filter;
    // The shape of a body without colliders: it moves, but touches nothing.
    btEmptyShape emptyShape;
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BodyRec>> bodies;
    // Wheel rays: they stand on anything solid, static colliders included,
    // but not on triggers or on the car itself.
    struct WheelRaycaster : btVehicleRaycaster {
        btDynamicsWorld* world = nullptr;
        const btCollisionObject* self = nullptr;
        // A null result tells the vehicle that the wheel has no ground under it.
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
            struct Callback : btCollisionWorld::ClosestRayResultCallback {
                const btCollisionObject* self;
                Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
                    : ClosestRayResultCallback(a, b), self(s) {}
                // Replaces Bullet's group and mask test, so wheels stand on objects of every
                // layer, whatever the layer settings say.
                bool needsCollision(btBroadphaseProxy* proxy) const override {
                    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
                    return o != self && !(o->getUserIndex() & KindTrigger);
                }
            } cb(from, to, self);
            world->rayTest(from, to, cb);
            if (!cb.hasHit()) return nullptr;
            result.m_hitPointInWorld = cb.m_hitPointWorld;
            result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
            result.m_distFraction = cb.m_closestHitFraction;
            return const_cast<btCollisionObject*>(cb.m_collisionObject);
        }
    };
    // Ties a vehicle to its chassis record. The vehicle keeps a raw pointer to the raycaster, so
    // the two are held together and go together.
    struct VehicleRec {
        const BodyRec* chassis = nullptr;
        std::unique_ptr<WheelRaycaster> raycaster;
        std::unique_ptr<btRaycastVehicle> vehicle;
    };
    std::vector<VehicleRec> vehicles;
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    // Shared by bodies and colliders, so no two records get the same serial.
    uint64_t nextSerial = 1;
    // Set when a body or collider is added or removed; makes the next sync look up the owner of
    // every collider again.
    bool topologyDirty = true;

    TriggerContacts triggers;

    // Contact manifolds and pair algorithms come from fixed pools, so a busy step
    // allocates nothing; past the pools Bullet falls back to the heap.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 8192;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
        return info;
    }

    explicit Impl(Engine& e) : engine(e) {
        world.setGravity(engine::toBt(settings.gravity));
        // Must be in place before the first object is added, since pairs are already filtered on
        // adding.
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders are refreshed when they move; only active bodies each step.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        // Vehicles are actions that point at bodies, so they leave before the bodies do.
        for (auto& v : vehicles)
            world.removeAction(v.vehicle.get());
        vehicles.clear();
        // Components normally leave first; take whatever is left out of Bullet
        // before the shapes go.
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
        for (auto& c : colliders)
            if (c->object) world.removeCollisionObject(c->object.get());
    }

    Log& log() { return engine.log(); }

    // ------------------------------------------------------------ filters

    int32_t groupOf(int layer) const { return bit(layer); }
    // Object filters are copied from here when an object is added, so a changed table has no
    // effect on an object until it is added again.
    int32_t maskOf(int layer) const { return settings.collisionMasks[static_cast<size_t>(layer & 31)]; }

    // Bullet files a body by its static and kinematic flags on adding, and the pair filter reads
    // its user index, so applyMotionType has to run before this.
    void addBody(BodyRec& b) {
        world.addRigidBody(b.body.get(), groupOf(b.layer), maskOf(b.layer));
        b.inWorld = true;
    }
    // The record and the Bullet body stay alive and can be added again. The vehicle does not come
    // back: every rebuild of the chassis ends it, and it has to be made anew with addVehicle.
    void removeBody(BodyRec& b) {
        dropVehicle(b);
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    // A vehicle stops with its chassis leaving the simulation.
    void dropVehicle(const BodyRec& b) {
        for (size_t i = 0; i < vehicles.size(); ++i)
            if (vehicles[i].chassis == &b) {
                world.removeAction(vehicles[i].vehicle.get());
                vehicles.erase(vehicles.begin() + static_cast<std::ptrdiff_t>(i));
                // addVehicle allows one vehicle per chassis, so there is no second one to look
                // for.
                return;
            }
    }

    int kindOfBody(const BodyRec& b) const {
        return KindBody | KindMoving | (b.kinematic ? KindKinematic : KindDynamic);
    }

    // ------------------------------------------------------------ ownership

    static uint64_t ancestryOf(const GameObject& o) {
        // Folds the chain of parents into one number, in order, so that sync can notice
        // reparenting anywhere above the object by comparing two integers. The object itself is
        // not part of it.
        uint64_t h = 1469598103934665603ull;
        for (const GameObject* g = o.parent(); g; g = g->parent())
            h = (h ^ reinterpret_cast<uintptr_t>(g)) * 1099511628211ull;
        return h;
    }

    // Walks from the collider's own object upwards, so the nearest body wins. A Rigidbody without
    // a record is not in the world and is passed over: with such a body on the object and a
    // registered one on its parent, the parent's body is the owner.
    static BodyRec* findOwner(const Collider& c) {
        for (const GameObject* g = &c.gameObject(); g; g = g->parent())
            for (auto& comp : g->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                    if (rb->record_) return static_cast<BodyRec*>(rb->record_);
        return nullptr;
    }

    // Takes a collider out of its body. Must run while c.owner and the old shape are still in
    // place, because the body and its compound hold raw pointers to that shape. Triggers and
    // static colliders have childIndex -1 and return at once.
    void detachChild(ColliderRec& c) {
        BodyRec* b = c.owner;
        if (!b || c.childIndex < 0) return;
        int i = c.childIndex;
        if (b->single && b->body) {
            // The body stands on this shape; give it nothing to stand on until it is rebuilt.
            bool wasIn = b->inWorld;
            // The body leaves the world while its shape is swapped, so Bullet drops the pairs and
            // contacts made with the old shape.
            removeBody(*b);
            b->body->setCollisionShape(&emptyShape);
            b->single = false;
            if (wasIn) addBody(*b);
            b->dirty = true;
        }
        if (b->compound && i < b->compound->getNumChildShapes()) b->compound->removeChildShapeByIndex(i);
        // The compound moves its last child into the gap; so does the list.
        std::swap(b->children[static_cast<size_t>(i)], b->children.back());
        b->children.pop_back();
        // Removing child 0 of A, B, C leaves C, B in both lists, so C's childIndex becomes 0. When
        // the removed child was the last one, nothing moved.
        if (static_cast<size_t>(i) < b->children.size()) b->children[static_cast<size_t>(i)]->childIndex = i;
        c.childIndex = -1;
        // The remaining shapes have another inertia; the next syncBody works it out.
        b->massDirty = true;
        if (b->body) b->body->activate(true);
    }

    // Takes the object out of the world first, since Bullet keeps a raw pointer to it.
    void dropOwnObject(ColliderRec& c) {
        if (!c.object) return;
        world.removeCollisionObject(c.object.get());
        c.object.reset();
    }

    // ------------------------------------------------------------ building

    void rebuildCollider(ColliderRec& c) {
        // Builds the collider anew from its component. Detaching and dropping come first, because
        // both still need the old shape, which is freed when c.build is replaced below.
        c.dirty = false;
        detachChild(c);
        dropOwnObject(c);
        Collider& col = *c.collider;
        Transform& t = col.transform();
        // The values read here are the ones sync later compares with the component to decide
        // whether another rebuild is due.
        c.scale = t.lossyScale();
        c.key = col.shapeKey();
        c.trigger = col.isTrigger;
        c.layer = col.gameObject().layer();
        c.friction = col.friction;
        c.bounciness = col.bounciness;
        c.build = ShapeBuild{};
        c.hasShape = col.buildShape(c.scale, c.build);
        if (!c.hasShape) return;
        bool dynamicOwner = c.owner && !c.owner->kinematic;
        if (c.build.concave && dynamicOwner && !c.trigger) {
            if (!c.warned)
                log().warning(
                    "MeshCollider on " + col.gameObject().path() +
                        ": a triangle mesh cannot move with a dynamic body and is left out; make the "
                        "body kinematic or use box, sphere and capsule colliders",
                    &col.gameObject());
            c.warned = true;
            c.hasShape = false;
            return;
        }
        // Remembered so that the last loop of sync sees a later move of the transform.
        c.pos = t.position();
        c.rot = t.rotation();
        // A trigger gets an object of its own even when a body owns it, and so does a solid
        // collider without a body. Only solid colliders with an owner go into the body's shape.
        if (c.trigger || !c.owner) {
            std::unique_ptr<btCollisionObject> o;
            if (c.trigger)
                o = std::make_unique<btGhostObject>();
            else
                o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(c.build.shape.get());
            o->setUserPointer(static_cast<PhysicsRecord*>(&c));
            int kind = c.trigger ? KindTrigger : KindStatic;
            // Lets an owned trigger meet static colliders, which the pair filter drops when
            // neither side moves.
            if (c.trigger && c.owner) kind |= KindMoving;
            o->setUserIndex(kind);
            int flags =
                c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : btCollisionObject::CF_STATIC_OBJECT;
            if (c.trigger) flags |= btCollisionObject::CF_STATIC_OBJECT;
            o->setCollisionFlags(flags);
            o->setFriction(c.friction);
            o->setRestitution(c.bounciness);
            // Triggers are checked every step; static colliders sleep until a body comes.
            o->forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            // The scale is already part of the shape and the offset. A box with center (0, 1, 0)
            // on an object scaled by 2 has the offset (0, 2, 0), which the rotation then turns
            // with the object.
            o->setWorldTransform(poseOf(c.pos, c.rot) *
                                 btTransform(btQuaternion::getIdentity(), engine::toBt(c.build.offset)));
            // Adding looks for overlapping pairs right away, so the shape, record pointer, user
            // index and pose all have to be set by now.
            world.addCollisionObject(o.get(), groupOf(c.layer), maskOf(c.layer));
            c.object = std::move(o);
        } else {
            // The shape joins the compound when syncBody runs later in the same sync.
            c.owner->dirty = true;
        }
    }

    // Gathers the owner's solid colliders into a fresh compound and gives the body its shape; on
    // the first call it also creates the Bullet body. The colliders must be up to date before,
    // which is why sync handles them first.
    void rebuildCompound(BodyRec& b) {
        b.dirty = false;
        b.massDirty = true;
        bool wasIn = b.inWorld;
        removeBody(b);
        for (ColliderRec* c : b.children)
            c->childIndex = -1;
        b.children.clear();
        auto compound = std::make_unique<btCompoundShape>(true, 4);
        Transform& bt = b.rb->transform();
        Vec3 bp = bt.position();
        Quat br = bt.rotation();
        Quat inv = br.inverse();
        for (auto& cp : colliders) {
            ColliderRec& c = *cp;
            // Triggers are left out because they have objects of their own; a collider without a
            // shape has nothing to add.
            if (c.owner != &b || c.trigger || !c.hasShape || c.object) continue;
            Transform& ct = c.collider->transform();
            // The world offset turned back by the body's rotation, so it is in the body's frame: a
            // collider at (12, 0, 0) under an unrotated body at (10, 0, 0) gets (2, 0, 0).
            c.localPos = inv * (ct.position() - bp);
            c.localRot = (inv * ct.rotation()).normalized();
            btTransform local = poseOf(c.localPos, c.localRot) *
                                btTransform(btQuaternion::getIdentity(), engine::toBt(c.build.offset));
            c.childIndex = compound->getNumChildShapes();
            compound->addChildShape(local, c.build.shape.get());
            b.children.push_back(&c);
        }
        if (!b.body) {
            // Mass 1 and the empty shape only serve to construct the body; the real shape is set
            // further down and the mass in applyMotionType.
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape);
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(static_cast<PhysicsRecord*>(&b));
            b.body->setSleepingThresholds(0.1f, 0.1f);
            // Gravity is set per body from useGravity. Without this flag Bullet would overwrite it
            // with the world's gravity on adding the body and whenever the world's gravity is set.
            b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            // Only a new body takes its pose here. A rebuild keeps the last known one, so that
            // syncBody still notices a move made by hand in between.
            b.pos = bp;
            b.rot = br;
            b.body->setInterpolationWorldTransform(poseOf(bp, br));
            b.velocity = b.rb->velocity;
            b.angularVelocity = b.rb->angularVelocity;
            b.body->setLinearVelocity(engine::toBt(freezeLinear(b.velocity, b.rb->constraints)));
            b.body->setAngularVelocity(engine::toBt(freezeAngular(b.angularVelocity, b.rb->constraints)));
            b.kinematic = b.rb->isKinematic;
            b.layer = b.rb->gameObject().layer();
            // A new body was not in the world before but has to enter it now.
            wasIn = true;
        }
        b.single = b.children.size() == 1;
        if (b.single) {
            // With one child the Bullet body sits at the collider's centre instead of the object's
            // origin. The compound is kept all the same, because detachChild and syncBody update
            // it by child index.
            b.offset = compound->getChildTransform(0);
            b.body->setCollisionShape(b.children[0]->build.shape.get());
        } else {
            b.offset = btTransform::getIdentity();
            b.body->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape)
                                                         : compound.get());
        }
        // The old compound is freed here; the body already points to its new shape.
        b.compound = std::move(compound);
        b.body->setWorldTransform(poseOf(b.pos, b.rot) * b.offset);
        // Equal poses keep Bullet from reading the rebuild as a movement with a speed.
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        float friction = 0.6f, bounciness = 0;
        if (!b.children.empty()) {
            // Bullet has one friction and one restitution per body, so with several colliders the
            // first child decides for all of them. Without children the defaults of Collider
            // apply.
            friction = b.children[0]->friction;
            bounciness = b.children[0]->bounciness;
        }
        b.body->setFriction(friction);
        b.body->setRestitution(bounciness);
        applyMotionType(b);
        if (wasIn) addBody(b);
    }

    // Sets the flags, mass, inertia and user index for a kinematic or dynamic body. A change
    // between the two needs the body out of the world, as syncBody does it; a new mass alone does
    // not.
    void applyMotionType(BodyRec& b) {
        btRigidBody& body = *b.body;
        b.kinematic = b.rb->isKinematic;
        // Bullet reads a mass of 0 as immovable, so a dynamic body gets at least MinimumMass.
        b.mass = std::max(b.rb->mass, MinimumMass);
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.kinematic) {
            // setMassProps turns Bullet's static flag on for mass 0 and off for any other mass, so
            // it has to come after the collision flags are written; the other way round, the old
            // flag would return.
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            // The transform drives a kinematic body at any time, so it is never put to sleep.
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(flags);
            btVector3 inertia(0, 0, 0);
            if (b.single)
                b.children[0]->build.shape->calculateLocalInertia(b.mass, inertia);
            else if (b.compound && b.compound->getNumChildShapes() > 0)
                b.compound->calculateLocalInertia(b.mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * b.mass);
            body.setMassProps(b.mass, inertia);
            // A plain change of state is ignored while DISABLE_DEACTIVATION is set, so a body that
            // was kinematic needs the forced one to be able to sleep again.
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        // Refreshes the inertia in world space from the new local inertia and the current
        // rotation.
        body.updateInertiaTensor();
        body.setUserIndex(kindOfBody(b));
        b.massDirty = false;
        b.gravity = !b.rb->useGravity; // forces the gravity to be applied again
        // Differs from the real constraints in every bit, so they are applied again too.
        b.constraints = ~b.rb->constraints;
        applyGravityAndConstraints(b);
    }

    // Acts only on differences from the recorded values, so calling it each sync does not wake a
    // resting body.
    void applyGravityAndConstraints(BodyRec& b) {
        btRigidBody& body = *b.body;
        if (b.gravity != b.rb->useGravity) {
            b.gravity = b.rb->useGravity;
            body.setGravity(b.gravity ? engine::toBt(settings.gravity) : btVector3(0, 0, 0));
            body.activate(true);
        }
        if (b.constraints != b.rb->constraints) {
            b.constraints = b.rb->constraints;
            int32_t k = b.constraints;
            using namespace RigidbodyConstraints;
            // The factors stop the solver from adding velocity along a frozen axis but leave the
            // velocity that is already there, so that is cleared below. Freezing y gives the
            // factor (1, 0, 1) and turns (3, -2, 0) into (3, 0, 0).
            body.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1,
                                           k & FreezePositionZ ? 0 : 1));
            body.setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1,
                                            k & FreezeRotationZ ? 0 : 1));
            body.setLinearVelocity(engine::toBt(freezeLinear(fromBt(body.getLinearVelocity()), k)));
            body.setAngularVelocity(engine::toBt(freezeAngular(fromBt(body.getAngularVelocity()), k)));
            body.activate(true);
        }
    }

    static Vec3 freeze(Vec3 v, int32_t constraints, int32_t fx, int32_t fy, int32_t fz) {
        if (constraints & fx) v.x = 0;
        if (constraints & fy) v.y = 0;
        if (constraints & fz) v.z = 0;
        return v;
    }
    static Vec3 freezeLinear(Vec3 v, int32_t k) {
        using namespace RigidbodyConstraints;
        return freeze(v, k, FreezePositionX, FreezePositionY, FreezePositionZ);
    }
    static Vec3 freezeAngular(Vec3 v, int32_t k) {
        using namespace RigidbodyConstraints;
        return freeze(v, k, FreezeRotationX, FreezeRotationY, FreezeRotationZ);
    }

    // ------------------------------------------------------------ sync

    void sync(float dt) {
        // Which body each collider belongs to: looked at again when bodies or
        // colliders came or went, or when the collider's ancestry changed.
        for (auto& cp : colliders) {
            ColliderRec& c = *cp;
            uint64_t h = ancestryOf(c.collider->gameObject());
            if (!topologyDirty && h == c.ancestry) continue;
            c.ancestry = h;
            BodyRec* owner = findOwner(*c.collider);
            // Another ancestry with the same body needs no rebuild; syncBody picks up the changed
            // local pose.
            if (owner == c.owner) continue;
            // Before c.owner changes, since detachChild finds the old body through it.
            detachChild(c);
            c.owner = owner;
            c.dirty = true;
        }
        topologyDirty = false;

        for (auto& cp : colliders) {
            ColliderRec& c = *cp;
            Collider& col = *c.collider;
            if (!c.dirty) {
                const GameObject& o = col.gameObject();
                // Changes that need a new shape or a new object. Friction and bounciness are
                // handled below without building the shape again.
                c.dirty = col.isTrigger != c.trigger || o.layer() != c.layer || !(col.shapeKey() == c.key) ||
                          !near(col.transform().lossyScale(), c.scale, ScaleTolerance);
            }
            if (c.dirty) {
                // May mark the owner dirty, so this loop has to finish before the bodies are
                // synced.
                rebuildCollider(c);
                continue;
            }
            if (col.friction != c.friction || col.bounciness != c.bounciness) {
                c.friction = col.friction;
                c.bounciness = col.bounciness;
                if (c.object) {
                    c.object->setFriction(c.friction);
                    c.object->setRestitution(c.bounciness);
                } else if (c.owner) {
                    // Values of a collider inside a body reach Bullet only through
                    // rebuildCompound.
                    c.owner->dirty = true;
                }
            }
        }

        // By now owners and shapes are settled, so a dirty body can gather its children in one go.
        for (auto& bp : bodies)
            syncBody(*bp, dt);

        // Static colliders and triggers follow their transforms.
        for (auto& cp : colliders) {
            ColliderRec& c = *cp;
            if (!c.object) continue;
            Transform& t = c.collider->transform();
            Vec3 p = t.position();
            Quat q = t.rotation();
            if (near(p, c.pos, PositionTolerance) && near(q, c.rot)) continue;
            c.pos = p;
            c.rot = q;
            c.object->setWorldTransform(
                poseOf(p, q) * btTransform(btQuaternion::getIdentity(), engine::toBt(c.build.offset)));
            // The world does not refresh the bounds of sleeping objects by itself, and queries
            // made before the next step need the new ones.
            world.updateSingleAabb(c.object.get());
        }
    }

    // Brings one body in line with its component: first shape and motion type, then damping, pose
    // and the places of its children, and last velocity, force and sleep requests for dynamic
    // bodies. `dt` is only used to convert drag.
    void syncBody(BodyRec& b, float dt) {
        Rigidbody& rb = *b.rb;
        if (b.dirty || !b.body) rebuildCompound(b);
        if (rb.isKinematic != b.kinematic || rb.gameObject().layer() != b.layer) {
            // Bullet takes a body's motion type and filter only when it is added.
            removeBody(b);
            b.layer = rb.gameObject().layer();
            b.kinematic = rb.isKinematic;
            applyMotionType(b);
            // Being kinematic zeroed the linear velocity in Bullet, so the component's value is
            // handed over again.
            if (!b.kinematic) {
                b.velocity = rb.velocity;
                b.body->setLinearVelocity(engine::toBt(freezeLinear(rb.velocity, rb.constraints)));
            }
            addBody(b);
        } else if (b.massDirty || std::max(rb.mass, MinimumMass) != b.mass) {
            applyMotionType(b);
        } else {
            applyGravityAndConstraints(b);
        }
        btRigidBody& body = *b.body;
        // The damping depends on the step length as well as on drag, so a new dt works it out
        // again.
        if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingStep) {
            b.drag = rb.drag;
            b.angularDrag = rb.angularDrag;
            b.dampingStep = dt;
            // Bullet keeps (1 - d)^t of the velocity over t seconds; drag keeps
            // 1 / (1 + drag dt) of it per step.
            auto damping = [dt](float drag) {
                if (drag <= 0 || dt <= 0) return 0.0f;
                // With drag 1 and a step of 0.02 s, a step keeps 1 / 1.02 = 0.980 of the velocity.
                // d is 1 - 1.02^-50, about 0.628, and Bullet's (1 - 0.628)^0.02 gives the same
                // 0.980.
                return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
            };
            body.setDamping(damping(b.drag), damping(b.angularDrag));
        }

        Transform& t = rb.transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        // b.pos and b.rot hold what writeBack last put into the transform, so motion from the
        // simulation does not count as a move by hand.
        bool moved = !near(p, b.pos, PositionTolerance) || !near(q, b.rot);
        if (moved) {
            b.pos = p;
            b.rot = q;
            body.setWorldTransform(poseOf(p, q) * b.offset);
            // A kinematic body keeps its old interpolation pose: Bullet takes its speed from the
            // distance between the two poses, which lets it push what it touches.
            if (!b.kinematic) {
                // Moved by hand: the body jumps there.
                body.setInterpolationWorldTransform(body.getWorldTransform());
                body.activate(true);
            }
            world.updateSingleAabb(&body);
        }
        for (ColliderRec* c : b.children) {
            // A collider on the body's own object cannot move against it.
            if (&c->collider->gameObject() == &rb.gameObject()) continue;
            Transform& ct = c->collider->transform();
            Quat inv = q.inverse();
            Vec3 lp = inv * (ct.position() - p);
            Quat lq = (inv * ct.rotation()).normalized();
            if (near(lp, c->localPos, PositionTolerance) && near(lq, c->localRot)) continue;
            c->localPos = lp;
            c->localRot = lq;
            btTransform placed =
                poseOf(lp, lq) * btTransform(btQuaternion::getIdentity(), engine::toBt(c->build.offset));
            // The Bullet body sits on this one collider, so the body itself is moved while the
            // object stays where it is.
            if (b.single) {
                b.offset = placed;
                body.setWorldTransform(poseOf(p, q) * b.offset);
                world.updateSingleAabb(&body);
            }
            b.compound->updateChildTransform(c->childIndex, placed);
            // The mass check above has already run, so the new inertia is worked out in the next
            // sync.
            b.massDirty = true;
            body.activate(true);
        }

        // Requests made while the body is kinematic are discarded, so they do not go off later
        // when it turns dynamic.
        if (b.kinematic) {
            rb.pendingForce_ = {};
            rb.wantSleep_ = rb.wantWake_ = false;
            return;
        }
        // An exact comparison works because writeBack stores the same value on both sides. Only a
        // velocity set by code differs, and only then is the body woken.
        if (!(rb.velocity == b.velocity)) {
            b.velocity = rb.velocity;
            body.setLinearVelocity(engine::toBt(freezeLinear(rb.velocity, rb.constraints)));
            body.activate(true);
        }
        if (!(rb.angularVelocity == b.angularVelocity)) {
            b.angularVelocity = rb.angularVelocity;
            body.setAngularVelocity(engine::toBt(freezeAngular(rb.angularVelocity, rb.constraints)));
            body.activate(true);
        }
        if (!(rb.pendingForce_ == Vec3{})) {
            // Bullet adds this to the body's total and clears it after simulating, so a force
            // handed over by a sync between steps still counts once.
            body.applyCentralForce(engine::toBt(rb.pendingForce_));
            rb.pendingForce_ = {};
        }
        if (rb.wantWake_) body.activate(true);
        // Checked after waking, so sleep wins when both were asked for. The zeros also go into the
        // component and the record, or the next sync would see a changed velocity and wake the
        // body. A body with DISABLE_DEACTIVATION stops but stays awake.
        if (rb.wantSleep_) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            b.velocity = rb.velocity = {};
            b.angularVelocity = rb.angularVelocity = {};
            body.setActivationState(ISLAND_SLEEPING);
        }
        rb.wantSleep_ = rb.wantWake_ = false;
    }

    void writeBack() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            // A kinematic body is led by its transform, and a sleeping one has not moved.
            if (!b.inWorld || b.kinematic || !b.body->isActive()) continue;
            btRigidBody& body = *b.body;
            Rigidbody& rb = *b.rb;
            // Undoes the offset used for placing the body: with the offset (0, 1, 0) and no
            // rotation, a Bullet body at height 5 puts the object at 4.
            const btTransform w = body.getWorldTransform() * b.offset.inverse();
            b.pos = fromBt(w.getOrigin());
            b.rot = fromBtQuat(w.getRotation()).normalized();
            rb.transform().setPositionAndRotation(b.pos, b.rot);
            // Stored in the record and the component alike, so that the next sync finds no
            // difference.
            b.velocity = rb.velocity = freezeLinear(fromBt(body.getLinearVelocity()), rb.constraints);
            b.angularVelocity = rb.angularVelocity =
                freezeAngular(fromBt(body.getAngularVelocity()), rb.constraints);
        }
    }

    // ------------------------------------------------------------ lookups

    btTransform shapePose(const ColliderRec& c) const {
        if (c.object) return c.object->getWorldTransform();
        // In a single-collider body the body's own pose already includes the offset. A collider
        // that is not built yet falls through to the identity.
        if (c.owner && c.owner->body && c.childIndex >= 0)
            return c.owner->single ? c.owner->body->getWorldTransform()
                                   : c.owner->body->getWorldTransform() *
                                         c.owner->compound->getChildTransform(c.childIndex);
        return btTransform::getIdentity();
    }

    // Tells a query whether it starts inside a collider, which it then ignores. The point is moved
    // into the shape's frame, so each case can test around the origin.
    bool contains(const ColliderRec& c, const btVector3& point) const {
        if (!c.hasShape) return false;
        btVector3 p = shapePose(c).inverse() * point;
        const btCollisionShape* s = c.build.shape.get();
        switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            auto* box = static_cast<const btBoxShape*>(s);
            // Bullet stores the box shrunk by its margin; this gives back the full half size, 0.5
            // for a box 1 wide.
            btVector3 h = box->getHalfExtentsWithMargin();
            return std::fabs(p.x()) <= h.x() && std::fabs(p.y()) <= h.y() && std::fabs(p.z()) <= h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return p.length() <= static_cast<const btSphereShape*>(s)->getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(s);
            int up = cap->getUpAxis();
            btScalar half = cap->getHalfHeight();
            btVector3 axisPoint(0, 0, 0);
            // The nearest point of the capsule's inner segment, without the caps. With half 0.5
            // and radius 0.5, a point 0.9 up the axis is 0.4 from that segment's end and so
            // inside.
            axisPoint[up] = std::clamp(p[up], -half, half);
            return (p - axisPoint).length() <= cap->getRadius();
        }
        default:
            return false; // meshes are hollow
        }
    }

    bool hitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && settings.queriesHitTriggers);
    }

    // Turns Bullet's shape info into the child index that colliderOf expects. For a compound
    // child, m_shapePart is -1 and the index is the child's. A triangle hit gives -2, so that its
    // triangle number is not taken for a child.
    static int childOf(const btCollisionWorld::LocalShapeInfo* info) {
        if (!info) return -1;
        return info->m_shapePart == -1 ? info->m_triangleIndex : -2;
    }

    void fill(RaycastHit& hit, ColliderRec& c, const btVector3& point, const btVector3& normal,
              float distance) {
        hit.point = fromBt(point);
        // A zero normal is passed on as it is, since normalising it would divide by zero.
        hit.normal = fromBt(normal.length2() > 0 ? normal.normalized() : normal);
        hit.distance = distance;
        hit.collider = c.collider;
        hit.rigidbody = c.owner ? c.owner->rb : nullptr;
    }

    // Finds the nearest hit and remembers which collider it was, skipping colliders that contain
    // the ray's start.
    struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
        Impl* impl;
        bool triggers;
        ColliderRec* hitCollider = nullptr;
        RayCallback(Impl* m, const btVector3& from, const btVector3& to, int32_t mask, bool hitTriggers)
            : ClosestRayResultCallback(from, to), impl(m), triggers(hitTriggers) {
            m_collisionFilterMask = mask;
            m_collisionFilterGroup = -1;
            // A ray that starts inside a closed mesh meets only its back faces.
            m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
        }
        // Only the object's layer is tested against the query's mask; which layers collide with
        // each other plays no part in queries.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            return triggers || !(o->getUserIndex() & KindTrigger);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            ColliderRec* c = colliderOf(r.m_collisionObject, Impl::childOf(r.m_localShapeInfo));
            // Returning the fraction unchanged discards this hit and lets the ray go on to objects
            // behind it.
            if (!c || impl->contains(*c, m_rayFromWorld)) return m_closestHitFraction;
            // Bullet reports only hits nearer than the closest so far, so the last one stored here
            // belongs to the final hit point.
            hitCollider = c;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    // The counterpart of RayCallback for a moving ball; the start that must not lie inside a
    // collider is the ball's centre.
    struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
        Impl* impl;
        bool triggers;
        ColliderRec* hitCollider = nullptr;
        SweepCallback(Impl* m, const btVector3& from, const btVector3& to, int32_t mask, bool hitTriggers)
            : ClosestConvexResultCallback(from, to), impl(m), triggers(hitTriggers) {
            m_collisionFilterMask = mask;
            m_collisionFilterGroup = -1;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            return triggers || !(o->getUserIndex() & KindTrigger);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            ColliderRec* c = colliderOf(r.m_hitCollisionObject, Impl::childOf(r.m_localShapeInfo));
            // What the ball already touches where it starts is not in its way.
            if (!c || r.m_hitFraction <= 0 || impl->contains(*c, m_convexFromWorld))
                return m_closestHitFraction;
            hitCollider = c;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    void step(float dt) {
        sync(dt);
        // With 0 substeps Bullet simulates exactly dt in one go instead of cutting it into fixed
        // steps of its own. At dt 0 nothing moves, but changes are still synced and triggers
        // updated.
        if (dt > 0) world.stepSimulation(dt, 0);
        writeBack();
        // Last, so the transforms already show the result of this step.
        triggers.update(dispatcher);
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    // The callback captures `this`, so the object has to stay at its address while it is bound.
    step_ = engine.world().systems().bind("physics", [this](float dt) { step(dt); });
}

// Defined here because destroying the unique_ptr needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const {
    return impl_->settings;
}

// Stores the settings and adds the Bullet objects again with the new filters. Taking a body out
// also ends its vehicle, so vehicles have to be added again afterwards.
void PhysicsWorld::setSettings(const PhysicsSettings& settings) {
    Impl& m = *impl_;
    m.settings = settings;
    m.world.setGravity(toBt(settings.gravity));
    // Filters are taken when objects are added: add everything again.
    for (auto& b : m.bodies)
        if (b->inWorld) {
            m.removeBody(*b);
            // Makes the recorded state differ from the component, so the new gravity is applied
            // even though useGravity did not change.
            b->gravity = !b->rb->useGravity;
            m.applyGravityAndConstraints(*b);
            m.addBody(*b);
        }
    for (auto& c : m.colliders)
        if (c->object) {
            m.world.removeCollisionObject(c->object.get());
            m.world.addCollisionObject(c->object.get(), m.groupOf(c->layer), m.maskOf(c->layer));
        }
}

void PhysicsWorld::step(float dt) {
    impl_->step(dt);
}

void PhysicsWorld::syncTransforms() {
    // Moves no time forward. The usual step length is passed so that the damping matches what the
    // next fixed step needs.
    impl_->sync(impl_->engine.world().time().fixedDeltaTime);
}

// Looks at the poses of the last sync; call syncTransforms first when transforms were moved since.
// The direction may have any length, and `hit` is left alone when false is returned.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                           QueryTriggerInteraction triggers) {
    Vec3 d = direction.normalized();
    // Written as a negated comparison so that a NaN distance is refused as well.
    if (d == Vec3{} || !(maxDistance > 0)) return false;
    float length = std::min(maxDistance, LongestQuery);
    btVector3 from = toBt(origin), to = toBt(origin + d * length);
    Impl::RayCallback cb(impl_.get(), from, to, layerMask, impl_->hitsTriggers(triggers));
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    // The fraction is relative to the capped length: 0.2 of a 50 long ray is a distance of 10.
    impl_->fill(hit, *cb.hitCollider, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                cb.m_closestHitFraction * length);
    return true;
}

// Sweeps a ball along the direction. The distance in `hit` is how far its centre travels before
// touching, while the point is where it touches.
bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              int32_t layerMask, QueryTriggerInteraction triggers) {
    Vec3 d = direction.normalized();
    if (d == Vec3{} || !(maxDistance > 0) || !(radius > 0)) return false;
    float length = std::min(maxDistance, LongestQuery);
    btSphereShape ball(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + d * length));
    Impl::SweepCallback cb(impl_.get(), from.getOrigin(), to.getOrigin(), layerMask,
                           impl_->hitsTriggers(triggers));
    impl_->world.convexSweepTest(&ball, from, to, cb);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    impl_->fill(hit, *cb.hitCollider, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                cb.m_closestHitFraction * length);
    return true;
}

// Collects each collider the ball touches once, in no particular order. `found` is emptied first,
// also when the radius is refused.
bool PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& found, int32_t layerMask,
                                 QueryTriggerInteraction triggers) {
    found.clear();
    if (!(radius > 0)) return false;
    struct OverlapCallback : btCollisionWorld::ContactResultCallback {
        bool triggers = false;
        std::vector<Collider*>* found = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            return triggers || !(o->getUserIndex() & KindTrigger);
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* other, int part, int index) override {
            // Bullet also reports near misses within its contact margin; those have a positive
            // distance.
            if (point.getDistance() > 0) return 0;
            // The same mapping as Impl::childOf, since the part and index come as plain numbers
            // here.
            ColliderRec* c = colliderOf(other->getCollisionObject(), part == -1 ? index : -2);
            // One collider can give several contact points.
            if (c && c->collider && std::find(found->begin(), found->end(), c->collider) == found->end())
                found->push_back(c->collider);
            return 0;
        }
    };
    btSphereShape ball(radius);
    // A temporary object that is only tested and never enters the world.
    btCollisionObject probe;
    probe.setCollisionShape(&ball);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = layerMask;
    cb.triggers = impl_->hitsTriggers(triggers);
    cb.found = &found;
    impl_->world.contactTest(&probe, cb);
    return !found.empty();
}

// Returns the chassis's existing vehicle when there is one, in which case `wheels` is ignored.
// Null means that the body is not in the world or is kinematic.
btRaycastVehicle* PhysicsWorld::addVehicle(Rigidbody& chassis, const std::vector<VehicleWheel>& wheels) {
    Impl& m = *impl_;
    if (btRaycastVehicle* existing = vehicle(chassis)) return existing;
    // A body that was just enabled has no Bullet body until a sync has run.
    m.sync(m.engine.world().time().fixedDeltaTime);
    auto* rec = static_cast<BodyRec*>(chassis.record_);
    if (!rec || !rec->body || !rec->inWorld || rec->kinematic) return nullptr;
    Impl::VehicleRec v;
    v.chassis = rec;
    v.raycaster = std::make_unique<Impl::WheelRaycaster>();
    v.raycaster->world = &m.world;
    v.raycaster->self = rec->body.get();
    btRaycastVehicle::btVehicleTuning tuning;
    v.vehicle = std::make_unique<btRaycastVehicle>(tuning, rec->body.get(), v.raycaster.get());
    // Right is x, up is y and forward is z.
    v.vehicle->setCoordinateSystem(0, 1, 2);
    // A driven body must not fall asleep between presses of the pedal.
    rec->body->setActivationState(DISABLE_DEACTIVATION);
    // Wheel points are given in the object's frame; Bullet's body frame may sit
    // at an offset from it (a single collider's centre).
    const btTransform toBody = rec->offset.inverse();
    for (const VehicleWheel& w : wheels) {
        // Points are moved by the offset, directions only turned. With the offset (0, 1, 0), a
        // wheel at (1, 0, 1) is attached at (1, -1, 1) of the Bullet body.
        btWheelInfo& info = v.vehicle->addWheel(
            toBody * toBt(w.connection), toBody.getBasis() * btVector3(0, -1, 0),
            toBody.getBasis() * btVector3(-1, 0, 0), w.suspensionRestLength, w.radius, tuning, w.front);
        info.m_suspensionStiffness = 30;
        info.m_wheelsDampingRelaxation = 2.3f;
        info.m_wheelsDampingCompression = 4.4f;
        info.m_frictionSlip = 1.6f;
        info.m_rollInfluence = 0.1f;
        info.m_maxSuspensionForce = 60000;
    }
    m.world.addAction(v.vehicle.get());
    m.vehicles.push_back(std::move(v));
    // The vehicle is on the heap, so this pointer outlives growth of the list but not the
    // vehicle's removal, which any rebuild of the chassis brings about.
    return m.vehicles.back().vehicle.get();
}

btRaycastVehicle* PhysicsWorld::vehicle(const Rigidbody& chassis) const {
    // A chassis outside the world has a null record, which matches no entry.
    for (auto& v : impl_->vehicles)
        if (v.chassis == chassis.record_) return v.vehicle.get();
    return nullptr;
}

void PhysicsWorld::removeVehicle(const Rigidbody& chassis) {
    if (auto* rec = static_cast<const BodyRec*>(chassis.record_)) impl_->dropVehicle(*rec);
}

// Appends to `out` without emptying it.
void PhysicsWorld::debugLines(std::vector<DebugLine>& out) {
    LineCollector collector;
    collector.out = &out;
    impl_->world.setDebugDrawer(&collector);
    impl_->world.debugDrawWorld();
    // The collector is a local, so Bullet must not keep a pointer to it.
    impl_->world.setDebugDrawer(nullptr);
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

// Only makes the record; the Bullet body follows in the next sync. A second call for the same
// component does nothing.
void PhysicsWorld::add(Rigidbody& body) {
    if (body.record_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &body;
    rec->serial = impl_->nextSerial++;
    rec->index = impl_->bodies.size();
    body.record_ = rec.get();
    impl_->bodies.push_back(std::move(rec));
    impl_->topologyDirty = true;
}

void PhysicsWorld::remove(Rigidbody& body) {
    Impl& m = *impl_;
    auto* rec = static_cast<BodyRec*>(body.record_);
    if (!rec) return;
    m.removeBody(*rec);
    // Its colliders become static until the next step finds them a new owner.
    for (auto& c : m.colliders)
        if (c->owner == rec) {
            // Clears the index directly instead of calling detachChild, because the compound goes
            // away with the record.
            c->childIndex = -1;
            c->owner = nullptr;
            c->dirty = true;
        }
    rec->children.clear();
    size_t i = rec->index;
    // The last record fills the gap and takes over its index; pop_back then frees the removed one,
    // so `rec` is not to be used after that.
    std::swap(m.bodies[i], m.bodies.back());
    m.bodies[i]->index = i;
    body.record_ = nullptr;
    m.bodies.pop_back();
    m.topologyDirty = true;
}

// As for bodies, the shape and owner follow in the next sync.
void PhysicsWorld::add(Collider& collider) {
    if (collider.record_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &collider;
    rec->serial = impl_->nextSerial++;
    rec->index = impl_->colliders.size();
    collider.record_ = rec.get();
    impl_->colliders.push_back(std::move(rec));
    impl_->topologyDirty = true;
}

void PhysicsWorld::remove(Collider& collider) {
    Impl& m = *impl_;
    auto* rec = static_cast<ColliderRec*>(collider.record_);
    if (!rec) return;
    // Needs the owner and the shape, so it runs while the record is still whole.
    m.detachChild(*rec);
    m.dropOwnObject(*rec);
    // Cleared before the exits are reported, so a call back in here for this collider finds
    // nothing left to remove.
    collider.record_ = nullptr;
    // The record lives until its exits have been reported, which may call back in here.
    std::unique_ptr<ColliderRec> owned = std::move(m.colliders[rec->index]);
    size_t i = rec->index;
    // The slot at i is empty after the move, so a record that was already last must not have its
    // index written.
    if (i + 1 != m.colliders.size()) {
        std::swap(m.colliders[i], m.colliders.back());
        m.colliders[i]->index = i;
    }
    m.colliders.pop_back();
    m.topologyDirty = true;
    // Comes last, when the list and its indices are valid again for callbacks that add or remove
    // components.
    m.triggers.exitAll(*rec);
}

bool PhysicsWorld::isSleeping(const Rigidbody& body) const {
    auto* rec = static_cast<const BodyRec*>(body.record_);
    // A kinematic body or one not built yet counts as awake.
    if (!rec || !rec->body || !rec->inWorld || rec->kinematic) return false;
    return rec->body->getActivationState() == ISLAND_SLEEPING;
}

Rigidbody* PhysicsWorld::attachedRigidbody(const Collider& collider) const {
    // The owner is the one found by the last sync, so a collider added since then still gives
    // null.
    auto* rec = static_cast<const ColliderRec*>(collider.record_);
    return rec && rec->owner ? rec->owner->rb : nullptr;
}

} // namespace engine
