// Cost of evaluating a cutscene timeline of 20 tracks (activation, transform,
// camera cuts and subtitles, three clips each with eases and overlaps) once
// per frame, and the heap allocations of a steady frame; and of 20 animation
// tracks sampling model clips onto 20 humanoid characters, blending overlaps.

#include "engine/EngineTypes.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene3d/VirtualCamera.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineTrackKinds.h"
#include "engine/ui/Text.h"
#include "game/narrative/SubtitleTrack.h"

#include "tests/support/FigureFixture.h"
#include "tests/support/TempDir.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

using bench_support::allocations;

// Plays the director's ten seconds over and over, one 60 Hz frame per iteration,
// and reports the allocations per frame.
void playFrames(benchmark::State& state, engine::PlayableDirector& director) {
    // Callers run the whole timeline once before this, so that first-time work stays out of the
    // count taken here.
    double time = 0;
    long frames = 0;
    long before = allocations;
    for (auto _ : state) {
        time += 1.0 / 60;
        // Jumps back to the start after about 600 frames, so the rewind is part of what is
        // measured.
        if (time >= 10) time = 0;
        director.setTime(time);
        ++frames;
    }
    // The counter is shared by the whole program, so only the difference since the loop began is
    // used.
    state.counters["allocs/frame"] = static_cast<double>(allocations - before) / static_cast<double>(frames);
}

// Builds three clips that start at 0, 3 and 6 and last 3.5 seconds, so neighbours overlap for half
// a second (3 to 3.5, 6 to 6.5), just as long as the eases. From 9.5 to the end at 10 no clip
// runs. An Activation clip needs nothing beyond these timing keys.
nlohmann::json clips(const char* kind, int track) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        nlohmann::json clip = {{"start", i * 3.0}, {"duration", 3.5}, {"easeIn", 0.5}, {"easeOut", 0.5}};
        // Wrapped in std::string because comparing two char pointers would compare addresses, not
        // text.
        if (std::string(kind) == "Transform") {
            clip["from"] = {{"position", {0, 1, i}}, {"rotation", {0, 10 * i, 0}}};
            // Each clip turns by 45 degrees while x goes from 0 to 5; clip 1 turns from 10 to 55.
            clip["to"] = {{"position", {5, 1, i}}, {"rotation", {0, 10 * i + 45, 0}}};
        } else if (std::string(kind) == "CameraCut") {
            // An index into the director's bindings: 0 to 19 belong to the tracks, so the three
            // cameras are 20 to 22. This changes if the number of tracks does.
            clip["camera"] = 20 + i;
        } else if (std::string(kind) == "SubtitleTrack") {
            clip["subtitleText"] = "Line " + std::to_string(i) + " of track " + std::to_string(track);
        }
        list.push_back(clip);
    }
    return list;
}

void TimelineEvaluation(benchmark::State& state) {
    engine::Engine engine;
    engine.log().setEcho(false);
    engine::World& world = engine.world();
    auto& kinds = engine.get<engine::TimelineTrackKinds>();
    // Has to come before parse, which is handed these kinds and meets "SubtitleTrack" in the
    // timeline.
    kinds.add<game::SubtitleTrack>("SubtitleTrack");

    auto* director = world.createObject("Director")->addComponent<engine::PlayableDirector>();
    const char* kindsUsed[] = {"Activation", "Transform", "CameraCut", "SubtitleTrack"};
    nlohmann::json timeline = {{"duration", 10}, {"wrap", "Hold"}, {"tracks", nlohmann::json::array()}};
    for (int t = 0; t < 20; ++t) {
        // Cycles through the four kinds, giving five tracks of each; track 7, for example, is a
        // SubtitleTrack.
        const char* kind = kindsUsed[t % 4];
        engine::GameObject* bound = world.createObject("Bound " + std::to_string(t));
        if (std::string(kind) == "SubtitleTrack") bound->addComponent<engine::Text>();
        // One binding is added per track, in track order, so position t in the list matches the
        // "binding" value t written below.
        director->bindings.emplace_back(bound);
        timeline["tracks"].push_back({{"type", kind}, {"binding", t}, {"clips", clips(kind, t)}});
    }
    // Added after the track bindings so that they land at the indices the CameraCut clips use. All
    // five camera tracks share these three cameras.
    for (int c = 0; c < 3; ++c)
        director->bindings.emplace_back(&world.createObject("Camera " + std::to_string(c))
                                             ->addComponent<engine::VirtualCamera>()
                                             ->gameObject());
    std::string error;
    auto asset = engine::TimelineAsset::parse(timeline, "bench", kinds, error);
    if (!asset) {
        state.SkipWithError(error.c_str());
        return;
    }
    director->Play(asset);
    // One pass over the whole timeline first, so every line has been shown once.
    for (double t = 0; t < 10; t += 1.0 / 60)
        director->setTime(t);

    playFrames(state, *director);
}
BENCHMARK(TimelineEvaluation);

// Twenty characters, each on its own animation track of three overlapping
// model clips (Idle, Walk, Run of 31 keys on all 21 bones).
void SampledAnimationTracks(benchmark::State& state) {
    // Declared before the engine, so it is destroyed after the engine and the model loaded from
    // it.
    test_support::TempDir content("timeline-bench");
    animation_test::Figure::humanoid(31).write(content / "models/humanoid.glb");
    engine::Engine engine;
    engine.log().setEcho(false);
    engine::World& world = engine.world();
    auto& assets = engine.get<engine::AssetCache>();
    // Asset types and the root directory are both set up before load, which is given a path
    // relative to that root.
    engine::registerEngineAssets(assets);
    assets.setRoot(content.path());
    auto model = assets.load<engine::ModelAsset>("models/humanoid.glb");
    if (!model) {
        state.SkipWithError("fixture did not load");
        return;
    }
    auto* director = world.createObject("Director")->addComponent<engine::PlayableDirector>();
    nlohmann::json timeline = {{"duration", 10}, {"wrap", "Hold"}, {"tracks", nlohmann::json::array()}};
    const char* names[] = {"Idle", "Walk", "Run"};
    for (int t = 0; t < 20; ++t) {
        engine::GameObject* character = world.createObject("Character " + std::to_string(t));
        // The character is inactive while the component is added, so its model is already set when
        // the object becomes active. All twenty characters share the one loaded model.
        character->setActive(false);
        character->addComponent<engine::ModelInstance>()->model = model;
        character->setActive(true);
        director->bindings.emplace_back(character);
        // Same timing as in clips(), with a model clip named instead: Idle and Walk overlap from 3
        // to 3.5, Walk and Run from 6 to 6.5.
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < 3; ++i)
            list.push_back({{"start", i * 3.0},
                            {"duration", 3.5},
                            {"easeIn", 0.5},
                            {"easeOut", 0.5},
                            {"clip", names[i]}});
        timeline["tracks"].push_back({{"type", "Animation"}, {"binding", t}, {"clips", list}});
    }
    std::string error;
    auto asset =
        engine::TimelineAsset::parse(timeline, "bench", engine.get<engine::TimelineTrackKinds>(), error);
    if (!asset) {
        state.SkipWithError(error.c_str());
        return;
    }
    director->Play(asset);
    // An untimed pass through all three clips and both overlaps, so that the frames counted
    // afterwards are steady ones.
    for (double t = 0; t < 10; t += 1.0 / 60)
        director->setTime(t);

    playFrames(state, *director);
}
BENCHMARK(SampledAnimationTracks);

} // namespace
