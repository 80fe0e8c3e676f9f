// Cost of the game manager's per-frame tick pass against a loop of real
// virtual calls over the same components (whose class the loop cannot see, so
// nothing is inlined or guessed), the cost of components joining the list
// while a scene is created, and the heap allocations of a steady frame.

#include "bench/tick/TickTargets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/core/IUpdateOptimizer.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

using bench_support::allocations;

} // namespace

namespace {

// A scene with a game manager and `count` ticking components, one per object.
struct TickScene {
    engine::Engine engine;
    game::GameManager* gm = nullptr;
    std::vector<game::IUpdateOptimizer*> tickers;

    explicit TickScene(long count) {
        engine.log().setEcho(false);
        gm = engine.world().createObject("GameManager")->addComponent<game::GameManager>();
        tickers.reserve(static_cast<size_t>(count));
        for (long i = 0; i < count; ++i)
            tickers.push_back(bench::addTicker(*engine.world().createObject("T")));
    }
    // The per-frame pass exactly as the engine's frame calls it.
    void pass() { gm->update(); }
    void plainLoop(const std::vector<game::IUpdateOptimizer*>& targets) {
        for (auto* t : targets)
            t->TickUpdate();
    }
};

void BM_TickPass(benchmark::State& state) {
    TickScene scene(state.range(0));
    for (auto _ : state)
        scene.pass();
    benchmark::DoNotOptimize(bench::ticksOf(*scene.tickers.front()));
    state.counters["ns_per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    TickScene scene(state.range(0));
    const std::vector<game::IUpdateOptimizer*>& targets = scene.tickers;
    for (auto _ : state)
        scene.plainLoop(targets);
    benchmark::DoNotOptimize(bench::ticksOf(*scene.tickers.front()));
    state.counters["ns_per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Both loops over the same objects, alternating within one run: their ratio.
void BM_TickPassVsPlainLoop(benchmark::State& state) {
    TickScene scene(state.range(0));
    const std::vector<game::IUpdateOptimizer*>& targets = scene.tickers;
    using Clock = std::chrono::steady_clock;
    Clock::duration inPass{}, inLoop{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        scene.pass();
        auto t1 = Clock::now();
        scene.plainLoop(targets);
        auto t2 = Clock::now();
        inPass += t1 - t0;
        inLoop += t2 - t1;
    }
    benchmark::DoNotOptimize(bench::ticksOf(*scene.tickers.front()));
    double entries = static_cast<double>(state.iterations() * state.range(0));
    state.counters["pass_ns_per_entry"] = std::chrono::duration<double, std::nano>(inPass).count() / entries;
    state.counters["loop_ns_per_entry"] = std::chrono::duration<double, std::nano>(inLoop).count() / entries;
    state.counters["ratio"] = static_cast<double>(inPass.count()) / static_cast<double>(inLoop.count());
}

// Creating a scene of `count` ticking objects: loaded off-line, then handed to
// the world, whose enable pass makes every component join the list.
void BM_SceneCreationJoins(benchmark::State& state) {
    const long count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>();
        engine->log().setEcho(false);
        engine::World& world = engine->world();
        auto* gm = world.createObject("GameManager")->addComponent<game::GameManager>();
        std::vector<engine::GameObject*> roots;
        roots.reserve(static_cast<size_t>(count));
        for (long i = 0; i < count; ++i) {
            roots.push_back(world.createDetached("T"));
            bench::addTicker(*roots.back());
        }
        state.ResumeTiming();
        world.addLoaded(roots);
        state.PauseTiming();
        if (gm->m_TickUpdate.size() != static_cast<size_t>(count))
            state.SkipWithError("not every component joined");
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(count);
}

// The joins alone: every component joins again after the list was emptied.
void BM_Joins(benchmark::State& state) {
    TickScene scene(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        scene.gm->m_TickUpdate.clear();
        state.ResumeTiming();
        for (auto* t : scene.tickers)
            t->AddUpdate();
    }
    state.counters["ns_per_join"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}

// Every component leaving while the game manager lives, in join order (the
// order a scene is torn down in): the list's share of a teardown. (Destroying
// the objects themselves is the world's cost and is left out.)
void BM_TeardownLeaves(benchmark::State& state) {
    const long count = state.range(0);
    TickScene scene(count);
    for (auto _ : state) {
        for (auto* t : scene.tickers)
            t->RemoveUpdate();
        state.PauseTiming();
        if (!scene.gm->m_TickUpdate.empty()) state.SkipWithError("not every component left");
        for (auto* t : scene.tickers)
            t->AddUpdate();
        state.ResumeTiming();
    }
    state.counters["ns_per_leave"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(count);
}

// Heap allocations of steady frames: the tick pass alone, and whole frames of
// the world (fixed steps, update, routines, late update, frame end).
void BM_SteadyFrameAllocations(benchmark::State& state) {
    TickScene scene(state.range(0));
    engine::World& world = scene.engine.world();
    for (int i = 0; i < 10; ++i)
        world.step(1.0f / 60);
    long inPasses = 0, inFrames = 0, frames = 0;
    for (auto _ : state) {
        long before = allocations;
        scene.pass();
        inPasses += allocations - before;
        before = allocations;
        world.step(1.0f / 60);
        inFrames += allocations - before;
        ++frames;
    }
    state.counters["allocs_per_pass"] = static_cast<double>(inPasses) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(inFrames) / static_cast<double>(frames);
}

} // namespace

BENCHMARK(BM_TickPass)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TickPassVsPlainLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SceneCreationJoins)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_Joins)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();
BENCHMARK(BM_TeardownLeaves)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_SteadyFrameAllocations)->Arg(1000)->Arg(10000);
