#include "engine/core/GameObject.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineTrackKinds.h"
#include "game/narrative/TimelineHandler.h"
#include "tests/engine/animation/AnimatorTestFixture.h"

#include <cmath>
#include <string>

namespace {

using animation_test::AnimatorTest;

// Animation tracks play controller states on the bound character: at once
// where a clip has no ease-in, cross-faded over what is left of the ease-in
// otherwise.
TEST_F(AnimatorTest, AnimationTrackPlaysAndCrossFadesTheBoundCharactersStates) {
    engine::Animator* animator = character(R"({"clips": ["models/figure.glb"], "layers": [{"name": "Base",
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"}]}]})");
    auto* director = world.createObject("Director")->addComponent<engine::PlayableDirector>();
    director->bindings.emplace_back(&animator->gameObject());
    std::string error;
    auto asset = engine::TimelineAsset::parse(nlohmann::json::parse(R"({"duration": 3, "tracks": [
        {"type": "Animation", "binding": 0, "clips": [
            {"start": 0, "duration": 1.5, "state": "Idle"},
            {"start": 1, "duration": 2, "easeIn": 0.5, "state": "Walk"}]}]})"),
                                              "test", engine.get<engine::TimelineTrackKinds>(), error);
    ASSERT_TRUE(asset) << error;
    director->Play(asset);
    frames(1);
    EXPECT_EQ("Idle", animator->currentStateName());
    EXPECT_FALSE(animator->isInTransition());
    // The second clip takes over where its weight passes the first one's.
    director->setTime(1.3);
    frames(1);
    EXPECT_EQ("Walk", animator->nextStateName());
    EXPECT_TRUE(animator->isInTransition());
    frames(30);
    EXPECT_EQ("Walk", animator->currentStateName());

    auto bad = engine::TimelineAsset::parse(nlohmann::json::parse(R"({"duration": 1, "tracks": [
        {"type": "Animation", "clips": [{"start": 0, "duration": 1}]}]})"),
                                            "test", engine.get<engine::TimelineTrackKinds>(), error);
    EXPECT_FALSE(bad);
    EXPECT_NE(std::string::npos, error.find("/tracks/0/clips/0/state")) << error;
}

// Degrees a node is turned from identity.
float turned(const engine::Transform& node) {
    return 2 * std::acos(std::min(1.0f, std::fabs(node.localRotation().w))) * 57.29578f;
}

// Model clips sampled by the track alone, after the handler took the
// controller away: Idle (Spine 0 -> 10 -> 0 degrees over 2 s) eases out over
// its last half second while Walk (Hips forward, LeftFoot 30 degrees from
// 0.5 s) eases in over the same half second.
TEST_F(AnimatorTest, AnimationTrackSamplesModelClipsWithoutAController) {
    // The character is still switched off when the timeline starts, so its
    // model has not put its nodes in yet; the track finds them once it is on.
    auto* figure = world.createObject("Character");
    figure->setActive(false);
    std::string error;
    figure->addComponent<engine::ModelInstance>()->model =
        engine.get<engine::AssetCache>().load<engine::ModelAsset>("models/figure.glb", error);
    engine::Animator* animator = figure->addComponent<engine::Animator>();
    animator->controller = controller(animation_test::StandardController);
    auto* handler = figure->addComponent<game::TimelineHandler>();
    auto* director = world.createObject("Director")->addComponent<engine::PlayableDirector>();
    director->bindings.emplace_back(figure);
    auto asset = engine::TimelineAsset::parse(nlohmann::json::parse(R"({"duration": 5, "tracks": [
        {"type": "Animation", "binding": 0, "clips": [
            {"start": 0, "duration": 2, "easeOut": 0.5, "clip": "Idle"},
            {"start": 1.5, "duration": 2, "easeIn": 0.5, "clip": "Walk"}]}]})"),
                                              "test", engine.get<engine::TimelineTrackKinds>(), error);
    ASSERT_TRUE(asset) << error;
    director->Play(asset);
    director->Pause();
    figure->setActive(true);
    handler->IsTimeLine(true);
    ASSERT_FALSE(animator->controller);
    engine::Transform& spine = node(*animator, "Spine");
    engine::Transform& foot = node(*animator, "LeftFoot");
    engine::Transform& hips = node(*animator, "Hips");

    struct Moment {
        double time;
        float spine, foot; // degrees
        const char* what;
    };
    for (const Moment& m :
         {Moment{1.0, 10, 0, "Idle alone"}, Moment{1.75, 1.25, 0, "half of Idle's 2.5, half of rest"},
          Moment{2.4, 0, 30, "Walk alone, past its foot step"},
          Moment{3.2, 0, 30, "Walk looped: 0.7 s into its second round"}}) {
        director->setTime(m.time);
        EXPECT_NEAR(m.spine, turned(spine), 0.1f) << m.what;
        EXPECT_NEAR(m.foot, turned(foot), 0.1f) << m.what;
        // The track moves no one across the ground; the timeline's transform tracks do.
        EXPECT_NEAR(0, hips.localPosition().z, 1e-4f) << m.what;
        EXPECT_NEAR(1, hips.localPosition().y, 1e-4f) << m.what;
    }

    // Outside every clip the nodes are the timeline's no longer.
    foot.setLocalRotation(engine::Quat::euler({0, 0, 45}));
    director->setTime(4.5);
    EXPECT_NEAR(45, turned(foot), 0.1f);
    frames(2);
    EXPECT_NEAR(45, turned(foot), 0.1f) << "the animator without a controller leaves the pose alone";

    struct Bad {
        const char* clip;
        const char* where;
    };
    for (const Bad& bad : {Bad{R"({"start": 0, "duration": 1, "state": "Idle", "clip": "Idle"})", "/clip"},
                           Bad{R"({"start": 0, "duration": 1, "clip": 3})", "/clip"},
                           Bad{R"({"start": 0, "duration": 1, "clip": "Idle", "loop": "yes"})", "/loop"}}) {
        auto json =
            nlohmann::json::parse(R"({"duration": 1, "tracks": [{"type": "Animation", "clips": []}]})");
        json["tracks"][0]["clips"].push_back(nlohmann::json::parse(bad.clip));
        EXPECT_FALSE(
            engine::TimelineAsset::parse(json, "test", engine.get<engine::TimelineTrackKinds>(), error));
        EXPECT_NE(std::string::npos, error.find(std::string("/tracks/0/clips/0") + bad.where)) << error;
    }
}

TEST_F(AnimatorTest, TimelineHandlerHandsTheAnimationOverAndTakesItBack) {
    engine::Animator* animator = character();
    auto controller = animator->controller;
    auto* handler = animator->gameObject().addComponent<game::TimelineHandler>();
    EXPECT_EQ(controller, handler->AnimatorController);

    handler->IsTimeLine(true);
    EXPECT_FALSE(animator->controller);
    EXPECT_EQ(1u, logged("Null Animator"));
    handler->IsTimeLine(false);
    EXPECT_EQ(controller, animator->controller);

    animator->gameObject().setActive(false);
    handler->IsTimeLine(true);
    EXPECT_EQ(controller, animator->controller);
}

} // namespace
