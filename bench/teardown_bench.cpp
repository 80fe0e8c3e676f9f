// Cost of tearing down a scene with many root objects, at two sizes side by side: the time per
// root must stay flat as the count grows tenfold.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_TeardownRoots(benchmark::State& state) {
    const long roots = state.range(0);
    std::unique_ptr<engine::Engine> engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset(); // the engine's own teardown is not measured
        engine = std::make_unique<engine::Engine>();
        engine::World& world = engine->world();
        for (long i = 0; i < roots; ++i)
            world.createObject("Root " + std::to_string(i));
        state.ResumeTiming();
        world.shutdown();
    }
    state.SetComplexityN(roots);
}
BENCHMARK(BM_TeardownRoots)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// Roots destroyed one by one during play, all due at the end of the same frame.
void BM_DestroyRootsInOneFrame(benchmark::State& state) {
    const long roots = state.range(0);
    std::unique_ptr<engine::Engine> engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        engine::World& world = engine->world();
        for (long i = 0; i < roots; ++i)
            world.destroy(world.createObject("Root " + std::to_string(i)));
        state.ResumeTiming();
        world.step(1.0f / 60);
    }
    state.SetComplexityN(roots);
}
BENCHMARK(BM_DestroyRootsInOneFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
