// Frames per second of the headless player on the gameplay scene with all its
// levels loaded, and the time to load that scene.
#include "engine/app/FrameLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

engine::FrameLoopOptions headlessOptions() {
    engine::FrameLoopOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = std::filesystem::temp_directory_path() / ("player-bench-" + std::to_string(::getpid()));
    o.fresh = true;
    o.scene = "GamePlay";
    o.echoLog = false;
    o.registerTypes = game::registerGameTypes;
    return o;
}

void BM_HeadlessGameplayFrame(benchmark::State& state) {
    engine::FrameLoop loop(headlessOptions());
    std::string error;
    if (!loop.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    loop.run(120); // past the opening fade and the level's announcement
    long objects = 0;
    loop.engine().world().forEachObject([&](engine::GameObject&) { ++objects; });
    if (!loop.engine().world().find("Tidy Up")) state.SkipWithError("the first level is not playing");
    for (auto _ : state)
        loop.frame();
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(loop.options().dataDir);
}
BENCHMARK(BM_HeadlessGameplayFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadGameplayScene(benchmark::State& state) {
    engine::FrameLoop loop(headlessOptions());
    std::string error;
    if (!loop.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!loop.engine().world().scenes().loadScene("GamePlay", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        loop.frame(); // the first frame runs every start callback
    }
    std::filesystem::remove_all(loop.options().dataDir);
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond);

} // namespace
