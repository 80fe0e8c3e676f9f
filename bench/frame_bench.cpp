// Window frame time on the machine's OpenGL (run under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1 for the software rasteriser; LP_NUM_THREADS=1 for one core)
// for every shipped scene: one whole frame (events, step, world, shadows, sky, UI,
// present) at 1280x720 without the pacing wait, and the heap allocations of such a
// frame (there should be none once the scene is steady).
#include "engine/app/FrameLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/GameTypes.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

// `redraw`: the sun turns a hair each frame, so neither the kept world picture nor the
// kept shadow map can be used: the cost of a frame in which things move.
// `warmUp` frames are played first (past opening fades and first text images); a
// fixed count of timed frames keeps every repetition alike. A run that leaves the
// scene (the splash hands over to the menu after two seconds) is reported as an error
// rather than timing the next scene.
void BM_WindowFrame(benchmark::State& state, const char* scene, bool redraw, long warmUp = 240) {
    engine::FrameLoopOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = std::filesystem::temp_directory_path() / ("frame-bench-" + std::to_string(::getpid()));
    o.fresh = true;
    o.scene = scene;
    o.echoLog = false;
    o.window = true;
    o.windowOptions.vsync = false;
    o.registerTypes = game::registerGameTypes;
    engine::FrameLoop loop(o);
    std::string error;
    if (!loop.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    loop.setFixedFrameTime(1.0f / 60);
    loop.run(warmUp);
    engine::GameObject* sun = loop.engine().world().find("Sun");
    if (redraw && !sun) {
        state.SkipWithError("the scene has no Sun");
        return;
    }
    long frame = 0;
    double triangles = 0;
    long before = bench_support::allocations;
    for (auto _ : state) {
        loop.engine().world().time().targetFrameRate = 0; // no pacing wait
        if (redraw) sun->transform().setRotation(engine::Quat::euler(50 + (++frame % 2) * 0.01f, -35, 0));
        loop.frame();
        triangles += static_cast<double>(loop.renderer()->stats().triangles);
    }
    long made = bench_support::allocations - before;
    if (loop.engine().world().scenes().activeScene().name != scene) {
        state.SkipWithError("the scene ended before the timed frames did");
        return;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Shadow pass included: what a frame asks of the rasteriser, the same on any machine.
    state.counters["triangles"] = benchmark::Counter(triangles, benchmark::Counter::kAvgIterations);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(o.dataDir);
}
// One window per process works best under a virtual display that resets between
// clients: run one at a time with --benchmark_filter (see the README).
constexpr long TimedFrames = 60;
// The splash shows for two seconds of game time: 20 warm-up frames and the timed ones fit.
BENCHMARK_CAPTURE(BM_WindowFrame, Splash, "Splash", false, 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(TimedFrames);
BENCHMARK_CAPTURE(BM_WindowFrame, MainMenu, "MainMenu", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(TimedFrames);
BENCHMARK_CAPTURE(BM_WindowFrame, LevelSelection, "LevelSelection", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(TimedFrames);
BENCHMARK_CAPTURE(BM_WindowFrame, GamePlay, "GamePlay", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(TimedFrames);
BENCHMARK_CAPTURE(BM_WindowFrame, MainMenuRedrawn, "MainMenu", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(TimedFrames);
BENCHMARK_CAPTURE(BM_WindowFrame, LevelSelectionRedrawn, "LevelSelection", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(TimedFrames);
BENCHMARK_CAPTURE(BM_WindowFrame, GamePlayRedrawn, "GamePlay", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(TimedFrames);

} // namespace
