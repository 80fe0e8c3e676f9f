/*
 * Checks which footstep clip belongs to the ground under the character and when a step sounds at
 * all. The fixture stands a player on a box and gives each of the three surfaces its own silent
 * clip, so the choice can be read by comparing pointers. The tests begin with the choice by name
 * alone, go on to the conditions for a step to sound, and finish with the ground found at chosen
 * spots in the shipped home and street models.
 */
#include "game/characters/FootSteps.h"
#include "engine/animation/ModelAsset.h"
#include "engine/animation/ModelInstance.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/game/characters/ShippedPlayerController.h"
#include "tests/game/core/GameSceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace game {
namespace {

std::shared_ptr<engine::AudioClip> clip() {
    // 441 samples at 44100 a second make 10 ms of silence. The content doesn't matter, as the
    // tests compare clips by identity.
    return engine::AudioClip::fromSamples(std::vector<int16_t>(441, 0), 1, 44100);
}

// A walking character with an animator "Forward" parameter, its steps sounding
// on an audio source, above a ground object whose name says what it is.
struct Steps : gametest::EngineFixture {
    engine::GameObject* player = nullptr;
    engine::GameObject* ground = nullptr;
    FootSteps* steps = nullptr;
    engine::Animator* animator = nullptr;

    void SetUp() override {
        engine::AudioSource::registerType(engine.types());
        ground = world.createObject("Ground");
        ground->setLayer(8);
        // The box is 1 high and centred at -0.5, which puts its top at y = 0, level with the
        // player's origin.
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<engine::BoxCollider>()->size = {10, 1, 10};
        player = world.createObject("Player");
        animator = player->addComponent<engine::Animator>();
        animator->controller = gametest::shippedPlayerController(engine);
        player->addComponent<engine::AudioSource>();
        steps = player->addComponent<FootSteps>();
        steps->GrassStep = clip();
        steps->WoodStep = clip();
        steps->StoneStep = clip();
        // The mask has one bit per layer, so bit 8 must match the layer given to the ground above;
        // otherwise no ground would be found.
        steps->GroundMask = 1 << 8;
        frames(1);
        // Physics queries work on the physics world's own copy of the transforms, so it is brought
        // up to date before a test looks for ground.
        engine.get<engine::PhysicsWorld>().syncTransforms();
    }
};

// The names overlap on purpose. GroundFloor01 is wood while Floor01 is stone and a bare Ground is
// grass, so matching just "Floor" or "Ground" would give wrong answers.
TEST_F(Steps, TheSurfaceIsToldByTheGroundObjectsName) {
    struct Case {
        const char* name;
        const char* sound;
    } cases[] = {
        {"COL_Box_GroundFloor01_Walk", "wood"}, {"COL_Box_Stairs01_Walk", "wood"},
        {"COL_Box_UpperFloor03_Walk", "wood"},  {"COL_Box_Road01_Walk", "stone"},
        {"COL_Box_Floor01_Walk", "stone"},      {"COL_Box_Pavement02_Walk", "stone"},
        {"COL_Box_Garden01_Walk", "grass"},     {"Ground", "grass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& expected = std::string(c.sound) == "wood"    ? steps->WoodStep
                               : std::string(c.sound) == "stone" ? steps->StoneStep
                                                                 : steps->GrassStep;
        EXPECT_EQ(steps->StepFor(c.name), expected);
    }
}

TEST_F(Steps, AStepSoundsOnlyWhileWalkingOnGround) {
    struct Case {
        const char* name;
        float forward;
        float height;
        bool sounds;
    } cases[] = {
        {"walking", 0.5f, 0, true},
        {"walking backwards", -0.5f, 0, true},
        {"standing (the idle cycle passes the step times too)", 0.05f, 0, false},
        {"in the air", 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->transform().setPosition({0, c.height, 0});
        animator->SetFloat("Forward", c.forward);
        // The counter runs on over all cases, so each case compares the difference made by its own
        // FootStep call.
        int before = steps->stepsPlayed();
        // Forward 0.05 is silent while -0.5 sounds, so the size of the value counts and not its
        // sign. The last case walks at full strength but has no ground within reach at height 2.
        steps->FootStep();
        EXPECT_EQ(steps->stepsPlayed() - before, c.sounds ? 1 : 0);
    }
}

TEST_F(Steps, TheShippedPlacesSoundOfWhatTheyAreMadeOf) {
    // The fixture's box reaches from -5 to 5 in x and z with its top at 0, so it would also lie
    // under the living room and kitchen spots and could answer "grass" there.
    world.destroyImmediate(ground);
    auto& assets = engine.get<engine::AssetCache>();
    for (auto [file, at] : {std::pair{"models/places/home.glb", engine::Vec3{0, 0, 0}},
                            std::pair{"models/places/street.glb", engine::Vec3{0, 0, 34}}}) {
        engine::GameObject* place = world.createObject(file);
        place->setLayer(8);
        // Kept inactive until the model is assigned, so the component first becomes active with
        // its model in place.
        place->setActive(false);
        // The street's origin is at z = 34, so the road case stands at its centre and the pavement
        // case 5 units to the side, at z = 29.
        place->transform().setPosition(at);
        auto model = assets.load<engine::ModelAsset>(file);
        ASSERT_TRUE(model) << file;
        place->addComponent<engine::ModelInstance>()->model = model;
        place->setActive(true);
    }
    frames(1);
    engine.get<engine::PhysicsWorld>().syncTransforms();
    struct Case {
        const char* where;
        engine::Vec3 at;
        const std::shared_ptr<engine::AudioClip>* step;
    } cases[] = {
        {"the living room", {4, 0, 0}, &steps->WoodStep},     {"the kitchen", {-4, 0, 0}, &steps->WoodStep},
        {"the front garden", {-6, 0, 13}, &steps->GrassStep}, {"the pavement", {5, 0, 29}, &steps->StoneStep},
        {"the road", {5, 0, 34}, &steps->StoneStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        player->transform().setPosition(c.at);
        // The result points at one of the step fields, or is null when no ground is found.
        // Comparing addresses therefore tells which field was picked, whatever clip it holds.
        const std::shared_ptr<engine::AudioClip>* step = steps->StepUnderfoot();
        ASSERT_NE(step, nullptr) << "no ground found";
        EXPECT_EQ(step, c.step);
    }
}

} // namespace
} // namespace game
