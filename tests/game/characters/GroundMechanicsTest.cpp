#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/game/characters/ShippedPlayerController.h"
#include "tests/game/core/GameSceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using engine::Vec3;
constexpr float Dt = 1.0f / 60;

// The shipped player's animator controller on a character at the origin facing
// +Z, with ground on layer 8 whose top is at y = 0 (x and z from -5 to 5 unless
// a test lays its own), at 60 frames a second.
struct Locomotion : gametest::EngineFixture {
    engine::GameObject* player = nullptr;
    engine::Animator* animator = nullptr;
    engine::Rigidbody* body = nullptr;
    GroundMechanics* locomotion = nullptr;

    void build(bool withGround = true) {
        if (withGround) ground({0, -0.5f, 0}, {10, 1, 10});
        player = world.createObject("Player");
        player->setLayer(9);
        animator = player->addComponent<engine::Animator>();
        animator->controller = gametest::shippedPlayerController(engine);
        ASSERT_TRUE(animator->controller);
        body = player->addComponent<engine::Rigidbody>();
        body->useGravity = false;
        locomotion = player->addComponent<GroundMechanics>();
        locomotion->GroundMask = 1 << 8;
        frames(1);
        body->useGravity = false;
    }
    engine::GameObject* ground(Vec3 centre, Vec3 size, int layer = 8) {
        engine::GameObject* g = world.createObject("Ground");
        g->setLayer(layer);
        g->transform().setPosition(centre);
        g->addComponent<engine::BoxCollider>()->size = size;
        return g;
    }
    void place(Vec3 at) {
        player->transform().setPosition(at);
        player->transform().setRotation(engine::Quat::identity());
        engine.get<engine::PhysicsWorld>().syncTransforms();
    }
    float heading() const { return player->transform().rotation().eulerAngles().y; }
};

TEST_F(Locomotion, AnObstacleAheadStopsForwardMotionButNotTurning) {
    build();
    locomotion->ForwarCastHeight = 0.5f;
    locomotion->ForwarCastDistance = 1.5f;
    engine::GameObject* wall = ground({0, 1, 1.2f}, {4, 2, 0.2f}, 0);
    struct Case {
        bool wall;
        Vec3 move;
        float forward;
        bool canMove;
    } cases[] = {
        {false, {0.5f, 0, 0.5f}, std::sqrt(0.5f) * std::sqrt(0.5f), true},
        {true, {0.5f, 0, 0.5f}, 0, false},
        {true, {0, 0, 1}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wall " << c.wall << " move " << c.move.x << ", " << c.move.z);
        wall->setActive(c.wall);
        place({0, 0, 0});
        animator->SetFloat("Turn", 0);
        locomotion->Move(c.move, false);
        EXPECT_NEAR(locomotion->m_ForwardAmount, c.forward, 1e-5f);
        EXPECT_EQ(locomotion->CanMoveForward, c.canMove);
        EXPECT_EQ(animator->GetBool("CanMove"), c.canMove);
        float turn = std::atan2(c.move.x, c.move.z);
        EXPECT_NEAR(locomotion->m_TurnAmount, turn, 1e-5f);
        // Blocked, the turn runs at the standing rate, and "Turn" heads for the input.
        float rate = c.canMove ? 180 + 180 * c.forward : 180;
        EXPECT_NEAR(std::remainder(heading() - turn * rate * Dt, 360.0f), 0, 1e-3f);
        if (turn != 0) {
            EXPECT_GT(animator->GetFloat("Turn"), 0);
        }
    }
}

TEST_F(Locomotion, TheGroundRaysSpreadWithTheLastForwardAmount) {
    build();
    struct Case {
        Vec3 move;    // the previous move
        float spread; // of the rays in the next ground test
        float turnRate;
    } cases[] = {
        {{0, 0, 1}, 0.5f, 360},
        {{0, 0, 0.5f}, 0.35f, 270},
        // From behind the forward amount is negative; both interpolations stop at their minimum.
        {{0, 0, -1}, 0.2f, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move z " << c.move.z);
        place({0, 0, 0});
        locomotion->Move(c.move, false);
        float turned = heading();
        float expectedTurn = std::atan2(c.move.x, c.move.z) * c.turnRate * Dt;
        // Headings come back within -180..180; compare as angles.
        EXPECT_NEAR(std::remainder(turned - expectedTurn, 360.0f), 0, 1e-3f);
        place({0, 0, 0});
        locomotion->Move({}, false);
        auto flat = [](Vec3 p) { return std::hypot(p.x, p.z); };
        EXPECT_NEAR(flat(locomotion->ForwardPosition), c.spread, 1e-4f);
        EXPECT_NEAR(flat(locomotion->BackwardPositon), c.spread, 1e-4f);
    }
}

TEST_F(Locomotion, OnlyTheRearRayOnGroundAtALedge) {
    build(false);
    // Ground behind the character only (z < 0), its top at 0.4.
    ground({0, -0.1f, -2.5f}, {10, 1, 5});
    place({0, 0.45f, 0.1f});
    locomotion->Move({}, false);
    EXPECT_TRUE(locomotion->m_IsGrounded);
    // No front hit yet: the stored front point is still the origin, and the
    // height eases toward the mean of 0 and 0.4 at 15 per second.
    EXPECT_EQ(locomotion->ForwardPosition.y, 0);
    EXPECT_NEAR(locomotion->BackwardPositon.y, 0.4f, 1e-4f);
    EXPECT_NEAR(player->transform().position().y, 0.45f + (0.2f - 0.45f) * 15 * Dt, 1e-4f);
    EXPECT_EQ(body->constraints, GroundMechanics::FreezeRotation | GroundMechanics::FreezePositionY);
}

TEST_F(Locomotion, JumpsOnlyFromTheGroundedState) {
    build();
    struct Case {
        const char* state;
        bool jumps;
    } cases[] = {{"Airborne", false}, {"Grounded", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        place({0, 0, 0});
        locomotion->Move({}, false);
        animator->Play(c.state);
        body->velocity = {1, 0, 2};
        locomotion->Move({}, true);
        EXPECT_EQ(locomotion->m_IsGrounded, !c.jumps);
        // On the frame of the jump the animator already hears of it.
        EXPECT_EQ(animator->GetBool("OnGround"), !c.jumps);
        EXPECT_EQ(body->velocity.y, c.jumps ? locomotion->m_JumpPower : 0);
        EXPECT_EQ(body->velocity.x, 1);
        EXPECT_EQ(body->velocity.z, 2);
        EXPECT_EQ(body->constraints & GroundMechanics::FreezePositionY,
                  c.jumps ? 0 : GroundMechanics::FreezePositionY);
        EXPECT_EQ(locomotion->m_GroundCheckDistance, c.jumps ? 0.01f : 0.2f);
        EXPECT_EQ(animator->applyRootMotion, !c.jumps);
    }
}

TEST_F(Locomotion, AtFrameTimeZeroNothingEasesTurnsOrSteps) {
    build();
    place({0, 0.05f, 0});
    world.time().timeScale = 0;
    frames(1);
    ASSERT_EQ(world.time().deltaTime, 0);
    float turnBefore = animator->GetFloat("Turn");
    locomotion->Move({1, 0, 0}, false);
    EXPECT_TRUE(locomotion->m_IsGrounded);
    EXPECT_NEAR(player->transform().position().y, 0.05f, 1e-6f);
    EXPECT_NEAR(heading(), 0, 1e-6f);
    EXPECT_EQ(animator->GetFloat("Turn"), turnBefore);
    body->velocity = {0.5f, 0, 0};
    locomotion->OnAnimatorMove();
    EXPECT_EQ(body->velocity.x, 0.5f);
}

TEST_F(Locomotion, AirborneTheBodyKeepsItsPhysicsVelocity) {
    build(false);
    place({0, 3, 0});
    locomotion->Move({0, 0, 1}, false);
    ASSERT_FALSE(locomotion->m_IsGrounded);
    EXPECT_FALSE(animator->applyRootMotion);
    body->velocity = {0, -4, 1};
    locomotion->OnAnimatorMove();
    EXPECT_EQ(body->velocity.y, -4);
    EXPECT_EQ(body->velocity.z, 1);
}

} // namespace
} // namespace game
