// Window frame time on the machine's OpenGL (run under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1 for the software rasteriser; LP_NUM_THREADS=1 for one core)
// for every shipped scene: one whole frame (events, step, world, shadows, sky, UI,
// present) at 1280x720 without the pacing wait.
#include "engine/app/FrameLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

void BM_WindowFrame(benchmark::State& state, const char* scene) {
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
    loop.run(240); // past opening fades and first text images
    for (auto _ : state) {
        loop.engine().world().time().targetFrameRate = 0; // no pacing wait
        loop.frame();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(o.dataDir);
}
BENCHMARK_CAPTURE(BM_WindowFrame, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowFrame, LevelSelection, "LevelSelection")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowFrame, GamePlay, "GamePlay")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
