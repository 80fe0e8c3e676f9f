// Cost of one physics step with 500 bodies and 50 trigger volumes, kept in
// motion by two kinematic paddles stirring a walled pit, and the heap
// allocations of a steady step (C++ and Bullet's own allocator together).

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

using bench_support::allocations;
using bench_support::bulletAllocations;

using namespace engine;

// Counts the trigger callbacks of its volume.
struct Counter : Component {
    long events = 0;
    void onTriggerEnter(Collider&) override { ++events; }
    void onTriggerStay(Collider&) override { ++events; }
    void onTriggerExit(Collider&) override { ++events; }
};

struct Pit {
    Engine engine;
    World& world = engine.world();
    GameObject* blades[2] = {};
    float angle = 0;
    bool stirred;

    explicit Pit(bool stirred) : stirred(stirred) {
        engine.log().setEcho(false);
        auto wall = [&](const char* name, Vec3 at, Vec3 size) {
            GameObject* o = world.createObject(name);
            o->transform().setPosition(at);
            o->addComponent<BoxCollider>()->size = size;
        };
        wall("Floor", {0, -0.5f, 0}, {16, 1, 16});
        wall("North", {0, 2, 7.5f}, {16, 5, 1});
        wall("South", {0, 2, -7.5f}, {16, 5, 1});
        wall("East", {7.5f, 2, 0}, {1, 5, 16});
        wall("West", {-7.5f, 2, 0}, {1, 5, 16});
        // Two crossed kinematic paddles turning about the pit's centre, each its own
        // body: a body with several colliders is a Bullet compound, whose contact
        // test allocates a little on every step.
        for (int i = 0; i < 2 && stirred; ++i) {
            GameObject* blade = world.createObject("Blade");
            blade->transform().setPosition({0, 0.75f, 0});
            blade->addComponent<Rigidbody>()->isKinematic = true;
            blade->addComponent<BoxCollider>()->size = {13, 1.5f, 0.4f};
            blades[i] = blade;
        }
        for (int i = 0; i < 500; ++i) {
            int x = i % 10, z = (i / 10) % 10, y = i / 100;
            GameObject* o = world.createObject("Body" + std::to_string(i));
            o->transform().setPosition({-5.4f + 1.2f * static_cast<float>(x),
                                        2.0f + 1.2f * static_cast<float>(y),
                                        -5.4f + 1.2f * static_cast<float>(z)});
            o->addComponent<Rigidbody>();
            // Balls roll on for a long time; the resting pile is boxes only.
            if (i % 2 || !stirred)
                o->addComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
            else
                o->addComponent<SphereCollider>()->radius = 0.4f;
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* o = world.createObject("Volume" + std::to_string(i));
            o->transform().setPosition({-5.85f + 1.3f * static_cast<float>(i % 10), 0.5f,
                                        -3.0f + 1.5f * static_cast<float>(i / 10)});
            auto* c = o->addComponent<BoxCollider>();
            c->size = {1, 1, 1};
            c->isTrigger = true;
            o->addComponent<Counter>();
        }
    }

    void step() {
        if (!stirred) {
            world.step(world.time().fixedDeltaTime);
            return;
        }
        angle += 90.0f * world.time().fixedDeltaTime;
        blades[0]->transform().setEulerAngles({0, angle, 0});
        blades[1]->transform().setEulerAngles({0, angle + 90, 0});
        world.step(world.time().fixedDeltaTime);
    }
};

void measure(benchmark::State& state, bool stirred) {
    Pit pit(stirred);
    // Let the drop settle (into the stirred steady state, or to rest) before measuring.
    for (int i = 0; i < 400; ++i)
        pit.step();
    long before = allocations, bulletBefore = bulletAllocations;
    long steps = 0;
    for (auto _ : state) {
        pit.step();
        ++steps;
    }
    auto& physics = pit.engine.get<PhysicsWorld>();
    state.counters["bodies"] = static_cast<double>(physics.bodyCount());
    state.counters["allocs/step"] = static_cast<double>(allocations - before) / static_cast<double>(steps);
    state.counters["bullet allocs/step"] =
        static_cast<double>(bulletAllocations - bulletBefore) / static_cast<double>(steps);
    long awake = 0;
    for (GameObject* root : pit.world.roots())
        if (auto* b = root->getComponent<Rigidbody>(); b && !b->isKinematic && !b->isSleeping()) ++awake;
    state.counters["awake"] = static_cast<double>(awake);
}

// Every body awake and in contact: the worst case.
void BM_PhysicsStep500BodiesStirred(benchmark::State& state) {
    measure(state, true);
}
BENCHMARK(BM_PhysicsStep500BodiesStirred)->Unit(benchmark::kMicrosecond);

// A pile of boxes come to rest: what a level with props lying about costs.
void BM_PhysicsStep500BodiesResting(benchmark::State& state) {
    measure(state, false);
}
BENCHMARK(BM_PhysicsStep500BodiesResting)->Unit(benchmark::kMicrosecond);

} // namespace
