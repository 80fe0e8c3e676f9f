// Pose evaluation of 50 animated humanoid characters per frame: the state
// machine, a locomotion blend tree with damped parameters, an upper-body
// layer, a footstep event, root motion and skinning, with the heap
// allocations of a steady frame counted (there should be none).

#include "engine/EngineTypes.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include "tests/support/FigureFixture.h"
#include "tests/support/TempDir.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>

namespace {

using bench_support::allocations;

} // namespace

namespace {

// Receives the controller's footstep event. Each character has its own, so the totals can be
// summed after the run.
class Feet : public engine::Component {
public:
    int steps = 0;
    void Footstep() { ++steps; }
};

// The base layer blends by Forward between neighbouring thresholds: 0.25 lies halfway between Idle
// at 0 and Walk at 0.5. The upper layer is masked to Spine and has half weight.
const char* Controller = R"({
  "clips": ["models/humanoid.glb"],
  "parameters": [{"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"}],
  "layers": [
    {"name": "Base", "defaultState": "Grounded",
     "states": [{"name": "Grounded", "events": [{"time": 0.5, "call": "Footstep"}],
                 "blendTree": {"type": "1D", "parameter": "Forward", "children": [
                   {"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 0.5}, {"clip": "Run", "threshold": 1}]}}]},
    {"name": "Upper", "weight": 0.5, "mask": ["Spine"], "states": [{"name": "Look", "clip": "Idle"}]}
  ]
})";

void BM_PoseEvaluation50Characters(benchmark::State& state) {
    test_support::TempDir content("anim-bench");
    animation_test::Figure::humanoid(31).write(content / "models/humanoid.glb");
    content.write("anim/humanoid.controller.json", Controller);
    engine::Engine engine;
    engine.log().setEcho(false);
    engine::registerEngine(engine);
    // The controller names its event call as text, so the name given here must stay equal to the
    // "call" value in the JSON.
    engine.types().add<Feet>("Feet").op("Footstep", &Feet::Footstep);
    auto& assets = engine.get<engine::AssetCache>();
    assets.setRoot(content.path());
    auto model = assets.load<engine::ModelAsset>("models/humanoid.glb");
    auto controller = assets.load<engine::AnimatorController>("anim/humanoid.controller.json");
    if (!model || !controller) {
        state.SkipWithError("fixture did not load");
        return;
    }
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < 50; ++i) {
        auto* o = engine.world().createObject("Character" + std::to_string(i));
        // Kept inactive until the model, controller and event receiver are in place, so the
        // components do not wake half set up.
        o->setActive(false);
        o->addComponent<engine::ModelInstance>()->model = model;
        auto* a = o->addComponent<engine::Animator>();
        a->controller = controller;
        o->addComponent<Feet>();
        // Ten to a row, 2 apart; the integer division picks the row. Character 23 stands at x 6, z
        // 4.
        o->transform().setPosition({static_cast<float>(i % 10) * 2, 0, static_cast<float>(i / 10) * 2});
        o->setActive(true);
        animators.push_back(a);
    }
    auto& system = engine.get<engine::AnimationSystem>();
    const float dt = 1.0f / 60.0f;
    float t = 0;
    auto frame = [&] {
        t += dt;
        // The target swings between 0 and 1, the span of the blend thresholds, and the index
        // shifts the phase so the characters are at different blends in the same frame.
        for (size_t i = 0; i < animators.size(); ++i)
            animators[i]->SetFloat("Forward", 0.5f + 0.5f * std::sin(t + static_cast<float>(i)), 0.1f, dt);
        // Only the animation system is run, not a world step, so physics and other components stay
        // out of the timing.
        system.evaluate(dt);
    };
    // Half a second of frames before the count is read keeps first-use allocations out of the
    // steady figure.
    for (int i = 0; i < 30; ++i)
        frame();
    long before = allocations;
    for (auto _ : state)
        frame();
    // Taken straight after the loop, before the counters below are filled, since adding those can
    // allocate too.
    long made = allocations - before;
    state.counters["characters"] = 50;
    // This total includes the warm-up frames, as the receivers count from their creation.
    int steps = 0;
    for (auto* a : animators)
        steps += a->getComponent<Feet>()->steps;
    // Shows the characters really walk: one step per loop of the blended clip.
    state.counters["footsteps"] = steps;
    state.counters["allocs_per_frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PoseEvaluation50Characters)->Unit(benchmark::kMicrosecond);

} // namespace
