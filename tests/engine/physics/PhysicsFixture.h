/*
 * Gives each physics test its own engine and short calls to fill its world. The helpers return
 * what they create, so a test can adjust fields before it calls steps(), which advances the whole
 * world. Nothing is simulated until then.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>

// A bare engine with helpers to place bodies and colliders and to play physics steps.
struct PhysicsFixture : ::testing::Test {
    // Has to stay the first member: the two references below are initialised from it, in order of
    // declaration.
    engine::Engine engine;
    engine::World& world = engine.world();
    engine::PhysicsWorld& physics = engine.get<engine::PhysicsWorld>();

    PhysicsFixture() { engine.log().setEcho(false); }

    engine::GameObject* object(const std::string& name, engine::Vec3 position,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject* o = world.createObject(name, parent);
        // Set after the parent is attached and given in world space, so a child's position is not
        // relative to its parent.
        o->transform().setPosition(position);
        return o;
    }
    engine::BoxCollider* box(engine::GameObject* o, engine::Vec3 size = {1, 1, 1}, bool trigger = false) {
        auto* c = o->addComponent<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    engine::SphereCollider* sphere(engine::GameObject* o, float radius = 0.5f, bool trigger = false) {
        auto* c = o->addComponent<engine::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    engine::Rigidbody* body(engine::GameObject* o, bool kinematic = false) {
        auto* b = o->addComponent<engine::Rigidbody>();
        b->isKinematic = kinematic;
        return b;
    }
    // A static floor whose top is at y = 0.
    engine::GameObject* floor() {
        // One unit thick and centred at -0.5, reaching 20 units each way in x and z. It gets no
        // Rigidbody, which keeps it static.
        auto* f = object("Floor", {0, -0.5f, 0});
        box(f, {40, 1, 40});
        return f;
    }
    // Frames of exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(world.time().fixedDeltaTime);
    }
};
