// A live reload of the gameplay scene with all its level files (a level file saved while
// the game runs): the new scene is built a share each frame under the frame budget
// while the old one plays on, then swapped in. Reported: the longest frame of the reload
// (build share or swap, plus the world step of that frame; drawing not included), the
// frames it took, and an ordinary frame of the same scene for comparison. The target is
// a longest frame under 100 ms.
#include "engine/app/FrameLoop.h"
#include "engine/content/SceneReload.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_ReloadGamePlay(benchmark::State& state) {
    engine::FrameLoopOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = std::filesystem::temp_directory_path() / ("reload-bench-" + std::to_string(::getpid()));
    o.fresh = true;
    o.scene = "GamePlay";
    o.echoLog = false;
    o.registerTypes = game::registerGameTypes;
    o.keptOnReload = {"Player"};
    engine::FrameLoop loop(o);
    std::string error;
    if (!loop.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    loop.run(120);
    engine::Engine& engine = loop.engine();
    engine::World& world = engine.world();
    engine::SceneReload::Options options;
    options.contentDir = o.contentDir;
    options.keptTags = o.keptOnReload;

    double longest = 0, ordinary = 0, frames = 0;
    for (auto _ : state) {
        engine::SceneReload reload(engine, options, {"levels/TidyUp.level.json"});
        engine::SceneReload::Status status = engine::SceneReload::Status::Working;
        while (status == engine::SceneReload::Status::Working) {
            Clock::time_point start = Clock::now();
            engine::SceneBuild::Budget budget;
            budget.deadline = start + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(world.scenes().frameBudget()));
            status = reload.advance(budget);
            world.step(1.0f / 60);
            if (status == engine::SceneReload::Status::Reloaded) reload.restoreKept();
            longest = std::max(longest, since(start));
            ++frames;
        }
        if (status != engine::SceneReload::Status::Reloaded) {
            state.SkipWithError(reload.problems().empty() ? "nothing was reloaded"
                                                          : reload.problems().all().front().text().c_str());
            break;
        }
        Clock::time_point start = Clock::now();
        world.step(1.0f / 60);
        ordinary = std::max(ordinary, since(start));
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["ordinary_frame_ms"] = ordinary;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(o.dataDir);
}
BENCHMARK(BM_ReloadGamePlay)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
