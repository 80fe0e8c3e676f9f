// One frame of the player's camera rig: the camera manager's input check from a
// finger dragging on the orbit side of the screen, the free-look camera's orbit
// with its pull-in sweep against a wall, and the brain placing the output
// camera, with the heap allocations of a steady frame (C++ and Bullet's own
// allocator together).

#include "engine/camera/FreeLookCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/CameraBrain.h"
#include "game/core/GameManager.h"
#include "game/narrative/CameraManager.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

using bench_support::allocations;

using namespace engine;

struct CameraScene {
    Engine engine;
    World& world = engine.world();
    Input& input = engine.get<Input>();
    GameObject* player = nullptr;
    float angle = 0;
    float fingerX = 700;

    CameraScene() {
        engine.log().setEcho(false);
        engine.get<PhysicsWorld>();
        auto* gm = world.createObject("GameManager")->addComponent<game::GameManager>();
        gm->Mobile = true;
        player = world.createObject("Player");
        // A wall behind the player half of the time, so the sweep hits and misses.
        GameObject* wall = world.createObject("Wall");
        wall->setLayer(8);
        wall->transform().setPosition({0, 1, -3});
        wall->addComponent<BoxCollider>()->size = {4, 4, 0.3f};

        GameObject* output = world.createObject("Main Camera");
        output->addComponent<Camera>();
        auto* brain = output->addComponent<CameraBrain>();
        auto* freeLook = world.createObject("Player Camera")->addComponent<FreeLookCamera>();
        freeLook->follow = &player->transform();
        freeLook->lookAt = &player->transform();
        freeLook->lookAtOffset = {0, 1.4f, 0};
        auto* cameras = world.createObject("Cameras")->addComponent<game::CameraManager>();
        cameras->CameraBrain = brain;
        cameras->MainCamera = freeLook;
        input.beginTouch(7, {fingerX, 300});
    }

    void frame() {
        angle += 0.02f;
        player->transform().setPosition({std::sin(angle), 0, std::cos(angle)});
        fingerX = fingerX > 1000 ? 700 : fingerX + 3;
        input.moveTouch(7, {fingerX, 300});
        input.beginFrame();
        world.step(1.0f / 60);
        input.endFrame();
    }
};

void BM_CameraRigFrame(benchmark::State& state) {
    CameraScene scene;
    for (int i = 0; i < 300; ++i)
        scene.frame();
    long before = allocations;
    for (auto _ : state)
        scene.frame();
    long made = allocations - before;
    state.counters["allocs/frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
    if (made != 0) state.SkipWithError("a steady camera frame allocated");
}
BENCHMARK(BM_CameraRigFrame)->Unit(benchmark::kMicrosecond);

} // namespace
