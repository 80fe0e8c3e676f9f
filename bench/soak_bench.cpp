// A long headless run of the gameplay scene, reloaded every ten seconds of game time, that logs
// and plays on every frame the way a busy level (or a designer's broken reference) does,
// reporting resident memory after the warm-up and at the end. Memory must stay flat: the log, the repeat
// counts and the silent audio record are bounded.
#include "engine/app/FrameLoop.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// state.range(0): game minutes at 60 frames a second.
void BM_HeadlessSoak(benchmark::State& state) {
    engine::FrameLoopOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = std::filesystem::temp_directory_path() / ("soak-bench-" + std::to_string(::getpid()));
    o.fresh = true;
    o.scene = "GamePlay";
    o.echoLog = false;
    o.registerTypes = game::registerGameTypes;
    engine::FrameLoop loop(o);
    std::string error;
    if (!loop.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Engine& engine = loop.engine();
    engine::Audio& audio = engine.get<engine::Audio>();
    engine::Audio::Request click;
    click.clip = engine::AudioClip::fromSamples(std::vector<int16_t>(441, 0), 1, 44100);
    click.oneShot = true;
    click.source = "/Soak";

    const long frames = state.range(0) * 60 * 60;
    const long warmUp = 60 * 60;
    double start = 0;
    double end = 0;
    for (auto _ : state) {
        for (long frame = 0; frame < warmUp + frames; ++frame) {
            if (frame == warmUp) start = residentMiB();
            engine.log().info("frame " + std::to_string(frame) + " played with every level listening");
            engine.log().error("Soak: a reference the level needs is not set");
            audio.play(click);
            loop.frame();
            // A level is replayed every ten seconds: the scene is torn down and loaded again.
            if (frame % 600 == 599) {
                if (!loop.loadScene("GamePlay", error)) state.SkipWithError(error.c_str());
            }
        }
        end = residentMiB();
    }
    state.counters["rss_start_MiB"] = start;
    state.counters["rss_end_MiB"] = end;
    state.counters["log_lines"] = static_cast<double>(engine.log().lines().size());
    state.counters["play_records"] = static_cast<double>(audio.played().size());
    std::filesystem::remove_all(o.dataDir);
}
BENCHMARK(BM_HeadlessSoak)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
