#include "engine/core/GameObject.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineTrackKinds.h"
#include "game/narrative/TimelineHandler.h"
#include "tests/engine/animation/AnimatorTestFixture.h"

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
