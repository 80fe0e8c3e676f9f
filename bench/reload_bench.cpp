// A live reload of the gameplay scene with all its level files (a level file saved while
// the game runs): the new scene is built a share each frame under the frame budget
// while the old one plays on, then swapped in. Reported: the longest frame of the reload
// (build share or swap, plus the world step of that frame; drawing not included), the
// frames it took, and an ordinary frame of the same scene for comparison. The target is
// a longest frame under 100 ms with 20 levels: the argument is the number of levels (0:
// as shipped; more: a copy of the content with copies of shipped levels added).
#include "engine/app/FrameLoop.h"
#include "engine/content/SceneReload.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copies the content into `dir` and places copies of the shipped levels (each under a
// name of its own) in the gameplay scene until it holds `levels` of them. False when
// the scene's level list is not where it is expected.
bool contentWithLevels(const std::filesystem::path& dir, int levels) {
    namespace fs = std::filesystem;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(GAME_CONTENT_DIR, dir, fs::copy_options::recursive);
    const fs::path scene = dir / "scenes/GamePlay.scene.json";
    std::string text = readText(scene);
    const std::string entry = "{\"file\": \"levels/";
    std::vector<std::string> files;
    size_t last = std::string::npos;
    for (size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1)) {
        size_t end = text.find('"', at + entry.size());
        files.push_back(text.substr(at + entry.size() - 7, end - at - entry.size() + 7));
        last = text.find('}', at) + 1;
    }
    if (files.empty()) return false;
    std::string added;
    for (int i = static_cast<int>(files.size()), k = 0; i < levels; ++i, ++k) {
        const std::string& from = files[static_cast<size_t>(k) % files.size()];
        std::string level = readText(dir / from);
        size_t name = level.find("\"name\": \"");
        if (name == std::string::npos) return false;
        level.insert(level.find('"', name + 9), " copy " + std::to_string(k));
        std::string copy = "levels/Copy" + std::to_string(k) + ".level.json";
        std::ofstream(dir / copy, std::ios::binary) << level;
        added += ",\n        {\"file\": \"" + copy + "\"}";
    }
    text.insert(last, added);
    std::ofstream(scene, std::ios::binary) << text;
    return true;
}

void BM_ReloadGamePlay(benchmark::State& state) {
    engine::FrameLoopOptions o;
    const auto scratch =
        std::filesystem::temp_directory_path() / ("reload-bench-" + std::to_string(::getpid()));
    o.contentDir = GAME_CONTENT_DIR;
    if (state.range(0) > 0) {
        o.contentDir = scratch / "content";
        if (!contentWithLevels(o.contentDir, static_cast<int>(state.range(0)))) {
            state.SkipWithError("the gameplay scene's level list was not found");
            return;
        }
    }
    o.dataDir = scratch / "data";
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
    state.counters["levels"] = static_cast<double>(world.findByPath("/Levels")->children().size());
    std::filesystem::remove_all(scratch);
}
BENCHMARK(BM_ReloadGamePlay)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
