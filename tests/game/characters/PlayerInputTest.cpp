/*
 * Checks how player controls become character movement on a small engine scene built for each
 * test. A test calls build() once to make the player, then either feeds controls through step(),
 * which runs the input component and through it the locomotion, or calls the locomotion's Move
 * directly. Results are read from the components' own fields right afterwards, with no full frame
 * in between. Directions are relative to the output camera if there is one and to the world axes
 * if not.
 */
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene3d/CameraBrain.h"
#include "tests/game/core/GameSceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace game {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// A character facing +Z with the input and the locomotion on it, and
// optionally an output camera turned by the given angles.
struct PlayerInput : gametest::EngineFixture {
    // Null until build() has run, so a test has to call it before step() or any use of these
    // pointers.
    engine::GameObject* player = nullptr;
    ControllerInputManager* input = nullptr;
    GroundMechanics* locomotion = nullptr;

    // The angles are in degrees, pitch first and then yaw: {60, 90, 0} looks 60 down and towards
    // +X. With nullopt no camera is added here, though a test may have made its own beforehand.
    void build(std::optional<engine::Vec3> cameraAngles) {
        if (cameraAngles) {
            engine::GameObject* cam = world.createObject("Main Camera");
            cam->transform().setRotation(engine::Quat::euler(*cameraAngles));
            cam->addComponent<engine::CameraBrain>();
        }
        player = world.createObject("Player");
        player->addComponent<engine::Animator>();
        player->addComponent<engine::Rigidbody>();
        input = player->addComponent<ControllerInputManager>();
        locomotion = player->addComponent<GroundMechanics>();
        // After this frame the input has already picked its camera, so a camera must be in the
        // world before it runs.
        frames(1);
    }
    // One input step with the controls as given, the character facing +Z.
    void step(float h, float v, bool run) {
        engine::Input& in = engine.get<engine::Input>();
        in.setAxis("Horizontal", h);
        in.setAxis("Vertical", v);
        // Button state lasts from one step to the next, so a walking step after a running one has
        // to release Run explicitly.
        if (run)
            in.pressButton("Run");
        else
            in.releaseButton("Run");
        in.beginFrame();
        // The turn amount is measured from the way the character faces, so a rotation left by an
        // earlier step would shift the expected angles.
        player->transform().setRotation(engine::Quat::identity());
        input->TickUpdate();
        in.endFrame();
    }
    int warnings(std::string_view text) {
        int n = 0;
        for (auto& line : log.lines())
            if (line.level == engine::LogLevel::Warning && line.text == text) ++n;
        return n;
    }
};

// Walking halves the input and running passes it whole. The move handed over is not shortened:
// running diagonally gives (1, 0, 1), length 1.41, and only the locomotion cuts it to 1, leaving
// sqrt(0.5), about 0.71, forward. Walking diagonally gives length 0.71, which stays as it is, so
// forward is 0.5.
TEST_F(PlayerInput, ControlsBecomeAMoveOfWalkingOrRunningStrength) {
    build(std::nullopt);
    struct Case {
        float h, v;
        bool run;
        engine::Vec3 move;   // handed to the locomotion, world axes
        float forward, turn; // what the locomotion makes of it
    } cases[] = {
        {0, 1, true, {0, 0, 1}, 1, 0},
        {0, 1, false, {0, 0, 0.5f}, 0.5f, 0},
        // Diagonal running input is longer than 1 and is cut back to 1.
        {1, 1, true, {1, 0, 1}, std::sqrt(0.5f), Pi / 4},
        {1, 1, false, {0.5f, 0, 0.5f}, 0.5f, Pi / 4},
        {-1, 0, false, {-0.5f, 0, 0}, 0, -Pi / 2},
        {0, -1, true, {0, 0, -1}, -1, Pi},
        {0, 0, false, {0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        step(c.h, c.v, c.run);
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v << " run " << c.run);
        EXPECT_NEAR(input->m_Move.x, c.move.x, 1e-5f);
        EXPECT_NEAR(input->m_Move.y, c.move.y, 1e-5f);
        EXPECT_NEAR(input->m_Move.z, c.move.z, 1e-5f);
        EXPECT_NEAR(locomotion->m_ForwardAmount, c.forward, 1e-5f);
        EXPECT_NEAR(locomotion->m_TurnAmount, c.turn, 1e-5f);
    }
    const std::string_view warning = ControllerInputManager::NoCameraWarning;
    EXPECT_EQ(warning, "Warning: no main camera found. Third person character needs a Camera tagged "
                       "\"MainCamera\", for camera-relative controls.");
    // Seven steps have run without a camera, yet the warning is logged once, not once a step.
    EXPECT_EQ(warnings(warning), 1);
}

TEST_F(PlayerInput, MoveLengthIsCutToOneAndKeptBelow) {
    build(std::nullopt);
    struct Case {
        engine::Vec3 move;
        float forward;
    } cases[] = {{{0, 0, 1.5f}, 1}, {{0, 0, 1}, 1}, {{0, 0, 0.5f}, 0.5f}, {{0, 0, 0}, 0}};
    for (const Case& c : cases) {
        // This test bypasses step(), so it resets the facing itself; forward would otherwise no
        // longer be +Z.
        player->transform().setRotation(engine::Quat::identity());
        locomotion->Move(c.move, false);
        EXPECT_NEAR(locomotion->m_ForwardAmount, c.forward, 1e-5f) << "move z " << c.move.z;
    }
}

TEST_F(PlayerInput, ForwardFollowsTheCameraFlattenedOntoTheGround) {
    // Looking along +X and 60 degrees down: forward input still moves along
    // the ground at full strength.
    build(engine::Vec3{60, 90, 0});
    step(0, 1, true);
    EXPECT_NEAR(input->m_CamForward.x, 1, 1e-4f);
    EXPECT_NEAR(input->m_CamForward.y, 0, 1e-4f);
    EXPECT_NEAR(input->m_CamForward.z, 0, 1e-4f);
    // Pitched 60 degrees down, the view direction has a ground part of only cos 60 = 0.5. A length
    // of 1 shows that it is normalized after flattening.
    EXPECT_NEAR(input->m_Move.length(), 1, 1e-4f);
    EXPECT_NEAR(locomotion->m_TurnAmount, Pi / 2, 1e-4f);
    EXPECT_EQ(warnings(ControllerInputManager::NoCameraWarning), 0);
}

// With a second brain earlier in the scene (a render-to-texture camera, say),
// movement still follows the camera manager's output brain.
TEST_F(PlayerInput, MovementFollowsTheCameraManagersBrain) {
    // This one keeps its default rotation, so following it would give a camera forward of +Z and
    // an x of 0 instead of 1.
    world.createObject("Decoy Camera")->addComponent<engine::CameraBrain>();
    engine::GameObject* cam = world.createObject("Main Camera");
    cam->transform().setRotation(engine::Quat::euler({0, 90, 0}));
    auto* brain = cam->addComponent<engine::CameraBrain>();
    world.createObject("Cameras")->addComponent<CameraManager>()->CameraBrain = brain;
    // Comes after the cameras because the input chooses its camera during build(); nullopt avoids
    // adding a third brain.
    build(std::nullopt);
    EXPECT_EQ(&cam->transform(), input->m_Cam.get());
    step(0, 1, true);
    EXPECT_NEAR(input->m_CamForward.x, 1, 1e-4f);
}

TEST_F(PlayerInput, WithoutControlTheCharacterGetsAZeroMoveAndNoJump) {
    build(std::nullopt);
    // Brings the forward amount to 1 first, so the 0 expected below must come from a new zero move
    // and not from a value never set.
    step(0, 1, true);
    input->CanControl = false;
    engine.get<engine::Input>().pressButton("Jump");
    step(0, 1, true);
    EXPECT_NEAR(locomotion->m_ForwardAmount, 0, 1e-5f);
    EXPECT_FALSE(input->m_Jump);
    input->CanControl = true;
    step(0, 1, true);
    EXPECT_NEAR(locomotion->m_ForwardAmount, 1, 1e-5f);
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST_F(PlayerInput, OffTheGroundTheProbesAreShortOnlyWhileRising) {
    build(std::nullopt);
    engine::GameObject* ground = world.createObject("Ground");
    ground->setLayer(8);
    // The box is 1 high and centred at -0.5, which puts its top at y = 0: height 0 rests on it and
    // height 1 is beyond even the 0.2 probe.
    ground->transform().setPosition(engine::Vec3{0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->size = engine::Vec3{10, 1, 10};
    // Must match the layer given to the ground above, or the probe would miss it.
    locomotion->GroundMask = 1 << 8;
    auto* body = player->getComponent<engine::Rigidbody>();
    body->useGravity = false;
    frames(1);
    struct Case {
        float height, verticalSpeed;
        float probe;   // ground check distance after the move
        bool grounded; // after the next move
    } cases[] = {
        {1, 5, 0.01f, false},
        {1, -3, 0.2f, false},
        {1, 0, 0.2f, false},
        // Resting on the ground after a landing: the full probe finds it.
        {0, 0, 0.2f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " vertical speed " << c.verticalSpeed);
        player->transform().setPosition(engine::Vec3{0, c.height, 0});
        // No frame runs between placing the player and calling Move, so the new position is passed
        // to physics by hand.
        engine.get<engine::PhysicsWorld>().syncTransforms();
        locomotion->m_IsGrounded = false;
        // Starts each case with the short probe, so that a 0.2 read afterwards was set by the Move
        // and not left by the case before.
        locomotion->m_GroundCheckDistance = locomotion->m_GroundCheckDistanceOffset = 0.01f;
        body->velocity = engine::Vec3{0, c.verticalSpeed, 0};
        locomotion->Move(engine::Vec3{}, false);
        EXPECT_NEAR(locomotion->m_GroundCheckDistance, c.probe, 1e-6f);
        // The first Move sets the probe length from the vertical speed; this second one probes
        // with it, which is why grounding is checked only now.
        locomotion->Move(engine::Vec3{}, false);
        EXPECT_EQ(locomotion->m_IsGrounded, c.grounded);
    }
}

} // namespace
} // namespace game
