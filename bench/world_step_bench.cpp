// One whole frame of the world (update, animation pass, physics step, trigger
// delivery) with 50 animated characters, 500 physics bodies and 50 trigger
// volumes, next to each part alone, with the heap allocations of a steady
// frame (C++ and Bullet's own allocator together). Left alone the pile comes to rest
// and its bodies sleep; the "Awake" cases wake every body each frame, the cost of a
// pile that is stirred all the time.

#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

#include "tests/support/FigureFixture.h"
#include "tests/support/TempDir.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace {

using bench_support::allocations;

} // namespace

namespace {

using namespace engine;

// The blend thresholds 0, 0.5 and 1 span the range that Walker feeds into "Forward", so the
// characters move through all three clips. The clip path must be the one Scene writes the model
// to.
const char* Controller = R"({
  "clips": ["models/humanoid.glb"],
  "parameters": [{"name": "Forward", "type": "float"}],
  "layers": [{"name": "Base", "states": [{"name": "Grounded", "blendTree": {"type": "1D", "parameter": "Forward",
    "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 0.5}, {"clip": "Run", "threshold": 1}]}}]}]
})";

// Sets each character's locomotion parameter every frame, as the game's input would.
struct Walker : Component {
    // Scene starts each character at its own index, so the characters are at different points of
    // the blend in any one frame.
    float phase = 0;
    void update() override {
        // The sine is shifted into 0 to 1: a phase of 0 aims at 0.5 (Walk), a sine of 1 at Run and
        // a sine of -1 at Idle. The Animator is used without a check, so it must be on the same
        // object.
        phase += world().time().deltaTime;
        getComponent<Animator>()->SetFloat("Forward", 0.5f + 0.5f * std::sin(phase), 0.1f,
                                           world().time().deltaTime);
    }
};

// Wakes its body before every physics step, so it never falls asleep.
struct StayAwake : Component {
    void fixedUpdate() override {
        if (auto* body = getComponent<Rigidbody>()) body->wakeUp();
    }
};

struct Scene {
    test_support::TempDir content{"world-bench"};
    Engine engine;
    World& world = engine.world();

    Scene(bool characters, bool bodies, bool awake) {
        engine.log().setEcho(false);
        registerEngine(engine);
        world.createObject("Floor")->addComponent<BoxCollider>()->size = {200, 1, 200};
        world.roots().back()->transform().setPosition({0, -0.5f, 0});
        if (bodies) {
            for (int i = 0; i < 500; ++i) {
                GameObject* o = world.createObject("Body" + std::to_string(i));
                o->transform().setPosition({-5.4f + 1.2f * static_cast<float>(i % 10),
                                            0.5f + 1.2f * static_cast<float>(i / 100),
                                            -5.4f + 1.2f * static_cast<float>((i / 10) % 10)});
                o->addComponent<Rigidbody>();
                o->addComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
                if (awake) o->addComponent<StayAwake>();
            }
            for (int i = 0; i < 50; ++i) {
                GameObject* o = world.createObject("Volume" + std::to_string(i));
                o->transform().setPosition({-5.85f + 1.3f * static_cast<float>(i % 10), 0.5f,
                                            -3.0f + 1.5f * static_cast<float>(i / 10)});
                auto* c = o->addComponent<BoxCollider>();
                c->isTrigger = true;
            }
        }
        if (characters) {
            animation_test::Figure::humanoid(31).write(content / "models/humanoid.glb");
            content.write("anim/humanoid.controller.json", Controller);
            auto& assets = engine.get<AssetCache>();
            assets.setRoot(content.path());
            auto model = assets.load<ModelAsset>("models/humanoid.glb");
            auto controller = assets.load<AnimatorController>("anim/humanoid.controller.json");
            for (int i = 0; i < 50; ++i) {
                // In a row beside the pile, walking away from it; kinematic bodies moved by root motion.
                GameObject* o = world.createObject("Character" + std::to_string(i));
                o->setActive(false);
                o->transform().setPosition({-25.0f + static_cast<float>(i), 0, 10});
                o->addComponent<ModelInstance>()->model = model;
                o->addComponent<Animator>()->controller = controller;
                o->addComponent<Walker>()->phase = static_cast<float>(i);
                o->addComponent<Rigidbody>()->isKinematic = true;
                auto* capsule = o->addComponent<CapsuleCollider>();
                capsule->center = {0, 0.9f, 0};
                capsule->height = 1.8f;
                capsule->radius = 0.3f;
                o->setActive(true);
            }
        }
    }
    // One frame as long as one physics step, so every frame integrates once.
    void frame() { world.step(world.time().fixedDeltaTime); }
};

void measure(benchmark::State& state, bool characters, bool bodies, bool awake = false) {
    Scene scene(characters, bodies, awake);
    for (int i = 0; i < 300; ++i)
        scene.frame();
    long before = allocations;
    for (auto _ : state)
        scene.frame();
    state.counters["allocs/frame"] =
        static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
}

void BM_WorldFrame50Characters(benchmark::State& state) {
    measure(state, true, false);
}
void BM_WorldFrame500BodiesAnd50Triggers(benchmark::State& state) {
    measure(state, false, true);
}
void BM_WorldFrameAllTogether(benchmark::State& state) {
    measure(state, true, true);
}
void BM_WorldFrame500BodiesAwakeAnd50Triggers(benchmark::State& state) {
    measure(state, false, true, true);
}
void BM_WorldFrameAllTogetherAwake(benchmark::State& state) {
    measure(state, true, true, true);
}
BENCHMARK(BM_WorldFrame50Characters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrame500BodiesAnd50Triggers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrameAllTogether)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrame500BodiesAwakeAnd50Triggers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrameAllTogetherAwake)->Unit(benchmark::kMicrosecond);

} // namespace
