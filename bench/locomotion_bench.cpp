// Walking characters as the game plays them: the mother's model and animator
// controller, a capsule body, the ground locomotion, the player input and the
// footsteps, on a lawn, with the camera turning slowly so the characters walk
// in circles. One character's frame counts its heap allocations: none in a
// steady frame of locomotion, input, animation and physics (argument 0); with
// footsteps (argument 1) each step sound the audio mixer starts adds its own.
// A hundred characters give the frame cost per character.

#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/CameraBrain.h"
#include "game/GameTypes.h"
#include "game/characters/ControllerInputManager.h"
#include "game/characters/FootSteps.h"
#include "game/characters/GroundMechanics.h"
#include "game/core/GameManager.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float FrameTime = 1.0f / 60;

struct Walkers {
    engine::Engine engine;
    engine::GameObject* camera = nullptr;
    std::vector<game::FootSteps*> feet;
    float yaw = 0;

    bool build(int count, bool footsteps, std::string& error) {
        engine.log().setEcho(false);
        engine::registerEngine(engine);
        game::registerGameTypes(engine.types());
        auto& assets = engine.get<engine::AssetCache>();
        assets.setRoot(GAME_CONTENT_DIR);
        auto model = assets.load<engine::ModelAsset>("models/cast/mother.glb", error);
        if (!model) return false;
        auto controller = assets.load<engine::AnimatorController>("anim/player.controller.json", error);
        if (!controller) return false;
        auto grass = assets.load<engine::AudioClip>("audio/step_grass.ogg", error);
        if (!grass) return false;

        engine::World& world = engine.world();
        world.createObject("Managers")->addComponent<game::GameManager>();
        engine::GameObject* ground = world.createObject("Ground");
        ground->setLayer(8);
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<engine::BoxCollider>()->size = {400, 1, 400};
        camera = world.createObject("Main Camera");
        camera->addComponent<engine::CameraBrain>();
        for (int i = 0; i < count; ++i) {
            engine::GameObject* o = world.createObject("Walker " + std::to_string(i));
            o->setActive(false);
            o->setLayer(9);
            // Ten to a row, 6 m apart: each walks a circle of about 4.5 m across.
            o->transform().setPosition(
                {static_cast<float>(i % 10) * 6 - 27, 0, static_cast<float>(i / 10) * 6 - 27});
            o->addComponent<engine::ModelInstance>()->model = model;
            o->addComponent<engine::Animator>()->controller = controller;
            auto* body = o->addComponent<engine::Rigidbody>();
            body->mass = 60;
            auto* capsule = o->addComponent<engine::CapsuleCollider>();
            capsule->center = {0, 0.85f, 0};
            capsule->radius = 0.3f;
            capsule->height = 1.7f;
            o->addComponent<engine::AudioSource>();
            o->addComponent<game::GroundMechanics>()->GroundMask = 1 << 8;
            o->addComponent<game::ControllerInputManager>();
            if (footsteps) {
                auto* steps = o->addComponent<game::FootSteps>();
                steps->GrassStep = grass;
                steps->GroundMask = 1 << 8;
                feet.push_back(steps);
            }
            o->setActive(true);
        }
        engine.get<engine::Input>().setAxis("Vertical", 1);
        // Settle, start walking and let the blend reach the walk.
        for (int i = 0; i < 120; ++i)
            frame();
        return true;
    }
    void frame() {
        // A turn of 60 degrees a second: the characters follow it round.
        yaw += 60 * FrameTime;
        camera->transform().setRotation(engine::Quat::euler({0, yaw, 0}));
        engine::Input& input = engine.get<engine::Input>();
        input.beginFrame();
        engine.world().step(FrameTime);
        input.endFrame();
    }
    int steps() const {
        int n = 0;
        for (auto* f : feet)
            n += f->stepsPlayed();
        return n;
    }
};

void BM_OneWalkingCharacterFrame(benchmark::State& state) {
    Walkers w;
    std::string error;
    if (!w.build(1, state.range(0) != 0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // A second of frames first, so every list and pool has its steady size.
    for (int i = 0; i < 60; ++i)
        w.frame();
    long before = bench_support::allocations;
    int stepsBefore = w.steps();
    for (auto _ : state)
        w.frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench_support::allocations - before) / static_cast<double>(state.iterations());
    state.counters["steps_per_s"] =
        static_cast<double>(w.steps() - stepsBefore) / (static_cast<double>(state.iterations()) * FrameTime);
}
BENCHMARK(BM_OneWalkingCharacterFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HundredWalkingCharactersFrame(benchmark::State& state) {
    Walkers w;
    std::string error;
    if (!w.build(100, true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        w.frame();
    state.counters["per_character"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 100,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HundredWalkingCharactersFrame)->Unit(benchmark::kMicrosecond);

} // namespace
