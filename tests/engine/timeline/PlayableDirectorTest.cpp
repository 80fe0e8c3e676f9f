/*
 * Plays timelines parsed from JSON on a PlayableDirector inside a real Engine and World, and
 * checks time, activation, clip weights and camera cuts. The fixture registers a recording track
 * kind, creates the bound objects and fills the director's bindings, which the JSON refers to by
 * index. Time moves either through world steps of 0.1 s or by setTime, and the recording mixer
 * appends one entry per evaluation to a vector the tests inspect. That vector is reached through a
 * file-wide pointer, which is valid only while a fixture is alive.
 */
#include "engine/timeline/PlayableDirector.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene3d/VirtualCamera.h"
#include "engine/timeline/TimelineTrackKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::PlayableDirector;

// A custom track that records what its mixer is handed each frame.
struct Recorded {
    // The object the track's binding resolved to when the mixer was called.
    GameObject* bound = nullptr;
    std::vector<float> weights;
};
// File-wide because the track is registered by type and name alone, which leaves no way to hand
// its mixers the test's vector.
std::vector<Recorded>* recording = nullptr;

class RecordingTrack : public engine::TrackAsset {
public:
    // Ignores the JSON: a plain clip is enough, since the weights in the tests show that timing
    // and easing apply without being read here.
    std::unique_ptr<engine::ClipAsset> readClip(const nlohmann::json&, std::string&) const override {
        return std::make_unique<engine::ClipAsset>();
    }
    std::unique_ptr<engine::TrackMixer> createMixer(std::span<const engine::Ref<GameObject>>) const override {
        struct Mixer : engine::TrackMixer {
            void ProcessFrame(GameObject* bound, std::span<const engine::MixerInput> inputs) override {
                // Takes a weight for every clip on the track, including clips that are not active
                // and arrive with weight 0.
                Recorded r{bound, {}};
                for (const auto& input : inputs)
                    r.weights.push_back(input.weight);
                if (recording) recording->push_back(r);
            }
        };
        return std::make_unique<Mixer>();
    }
};

// engine is declared first because world refers into it and the objects behind the raw pointers
// live in that world.
struct Director : ::testing::Test {
    engine::Engine engine;
    engine::World& world = engine.world();
    std::vector<Recorded> calls;
    GameObject* set = nullptr;
    GameObject* actor = nullptr;
    PlayableDirector* director = nullptr;

    Director() {
        engine.log().setEcho(false);
        recording = &calls;
        // The kind has to be registered before timeline() parses an asset that names it.
        engine.get<engine::TimelineTrackKinds>().add<RecordingTrack>("Recording");
        set = world.createObject("Set");
        actor = world.createObject("Actor");
        director = world.createObject("Director")->addComponent<PlayableDirector>();
        // The order matters: "binding": 0 in the JSON is the set and 1 is the actor.
        director->bindings = {engine::Ref<GameObject>(set), engine::Ref<GameObject>(actor)};
    }
    // Runs before the members are destroyed. calls goes before engine does, so a mixer run while
    // the engine shuts down must not find the pointer still set.
    ~Director() override { recording = nullptr; }

    // Two seconds long. The set is active from 0.5 to the end; the actor's clips run from 0 to 1
    // and from 0.5 to 1.5 and cross-fade between 0.5 and 1.
    std::shared_ptr<engine::TimelineAsset> timeline(const std::string& wrap) {
        std::string error;
        auto asset =
            engine::TimelineAsset::parse(nlohmann::json::parse(R"({"duration": 2, "wrap": ")" + wrap +
                                                               R"(", "tracks": [
            {"type": "Activation", "binding": 0, "clips": [{"start": 0.5, "duration": 1.5}]},
            {"type": "Recording", "binding": 1, "clips": [{"start": 0, "duration": 1, "easeOut": 0.5},
                                                           {"start": 0.5, "duration": 1, "easeIn": 0.5}]}]})"),
                                         "test", engine.get<engine::TimelineTrackKinds>(), error);
        EXPECT_TRUE(asset) << error;
        return asset;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0.1f);
    }
};

TEST_F(Director, PlaysActivatesAndHandsEveryInputsWeightToCustomMixersOncePerFrame) {
    director->Play(timeline("None"));
    EXPECT_DOUBLE_EQ(2, director->duration());
    EXPECT_FALSE(set->activeSelf()); // evaluated at 0 on Play: before the activation clip
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(actor, calls[0].bound);
    // At time 0 the first clip has full weight, and the second, not yet started, is still passed
    // with weight 0.
    EXPECT_EQ((std::vector<float>{1, 0}), calls[0].weights);

    calls.clear();
    // Setting the time evaluates at once, without a frame. 0.75 is halfway through the 0.5 s
    // cross-fade, so both weights are 0.5.
    director->setTime(0.75);
    EXPECT_TRUE(set->activeSelf());
    ASSERT_EQ(1u, calls.size());
    // The overlap: the first clip eases out while the second eases in.
    EXPECT_NEAR(0.5f, calls[0].weights[0], 1e-5f);
    EXPECT_NEAR(0.5f, calls[0].weights[1], 1e-5f);

    calls.clear();
    frames(3);
    EXPECT_EQ(3u, calls.size());
    // Three frames of 0.1 s on top of 0.75 give 1.05; the tolerance absorbs the float step.
    EXPECT_NEAR(1.05, director->time(), 1e-5);
}

TEST_F(Director, AtTheEndStopsOrHoldsAsTheAssetSays) {
    for (const char* wrap : {"None", "Hold"}) {
        SCOPED_TRACE(wrap);
        director->Play(timeline(wrap));
        // 25 frames are 2.5 s, well past the end at 2. "None" then stops and resets the time to 0,
        // while "Hold" stays at 2 and still counts as playing.
        frames(25);
        EXPECT_DOUBLE_EQ(std::string(wrap) == "Hold" ? 2.0 : 0.0, director->time());
        EXPECT_EQ(std::string(wrap) == "Hold", director->isPlaying());
        // The end itself was evaluated: the activation clip is over.
        EXPECT_FALSE(set->activeSelf());
    }
}

// Runs a callback when its object is switched off, as a cutscene's end event does.
struct OnSwitchedOff : engine::Component {
    std::function<void()> call;
    void onDisable() override {
        // Does nothing until a test sets the callback.
        if (call) call();
    }
};

TEST_F(Director, ATimelineStartedByTheEndOfTheLastOnePlaysOn) {
    auto first = timeline("None"), second = timeline("None");
    // The activation track switches the set off at the end; that starts the next timeline
    // from inside the first one's evaluation.
    set->addComponent<OnSwitchedOff>()->call = [&] {
        // The set is also switched off when a timeline starts, because its clip begins at 0.5.
        // Checking the asset and the time lets only the end of the first timeline start the
        // second.
        if (director->playableAsset == first && director->time() >= director->duration())
            director->Play(second);
    };
    director->Play(first);
    // One frame more than the 2 s need, so the end is passed even if rounding leaves frame 20 just
    // short of it.
    frames(21);
    EXPECT_EQ(second, director->playableAsset);
    ASSERT_TRUE(director->isPlaying());
    // Measured instead of assumed, because the frame in which the second timeline started depends
    // on that rounding.
    double at = director->time();
    calls.clear();
    frames(5);
    EXPECT_NEAR(at + 0.5, director->time(), 1e-5);
    EXPECT_EQ(5u, calls.size()); // the new asset's tracks are evaluated every frame
    // With the five frames before, this takes the second timeline past 2 s, where it stops for
    // good: the callback does not start it again.
    frames(20);
    EXPECT_FALSE(director->isPlaying());
}

TEST_F(Director, SettingTheTimeNearTheEndStillPlaysTheEnding) {
    director->Play(timeline("None"));
    // 1.9 is still inside the activation clip. The next frame reaches 2 and must evaluate the end,
    // which switches the set off, before the director stops.
    director->setTime(director->duration() - 0.1);
    EXPECT_TRUE(set->activeSelf());
    EXPECT_TRUE(director->isPlaying());
    frames(1);
    EXPECT_FALSE(set->activeSelf());
    EXPECT_FALSE(director->isPlaying());
}

TEST_F(Director, PausedHoldsItsTimeAndResumes) {
    director->Play(timeline("None"));
    frames(2);
    director->Pause();
    calls.clear();
    // Paused frames neither advance the time nor call the mixers. The time stays at 0.2, and the
    // first frame after resuming gives 0.3.
    frames(5);
    EXPECT_NEAR(0.2, director->time(), 1e-5);
    EXPECT_TRUE(calls.empty());
    director->Resume();
    frames(1);
    EXPECT_NEAR(0.3, director->time(), 1e-5);
}

TEST_F(Director, CameraCutsEnableTheShotsCameraOnly) {
    auto* wide = world.createObject("Wide")->addComponent<engine::VirtualCamera>();
    auto* close = world.createObject("Close")->addComponent<engine::VirtualCamera>();
    // Appended after the set and the actor, so the cameras get indices 2 and 3, as used in the
    // JSON below.
    director->bindings.push_back(engine::Ref<GameObject>(&wide->gameObject()));
    director->bindings.push_back(engine::Ref<GameObject>(&close->gameObject()));
    std::string error;
    auto asset = engine::TimelineAsset::parse(nlohmann::json::parse(R"({"duration": 2, "tracks": [
        {"type": "CameraCut", "clips": [{"start": 0, "duration": 1, "camera": 2}, {"start": 1, "duration": 1, "camera": 3}]},
        {"type": "Transform", "binding": 3, "clips": [{"start": 1, "duration": 1,
            "from": {"position": [0, 0, 0]}, "to": {"position": [10, 0, 0]}}]}]})"),
                                              "test", engine.get<engine::TimelineTrackKinds>(), error);
    ASSERT_TRUE(asset) << error;
    director->Play(asset);
    // At time 0 the first shot is on, so the other shot's camera must be disabled, not merely left
    // alone.
    EXPECT_TRUE(wide->enabled());
    EXPECT_FALSE(close->enabled());
    director->setTime(1.5);
    EXPECT_FALSE(wide->enabled());
    EXPECT_TRUE(close->enabled());
    // 1.5 is halfway through the move from 1 to 2, so x is halfway between 0 and 10.
    EXPECT_NEAR(5, close->gameObject().transform().position().x, 1e-4f);
}

} // namespace
