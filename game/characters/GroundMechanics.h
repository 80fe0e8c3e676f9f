#pragma once

#include "engine/animation/IAnimatorMoveHandler.h"
#include "engine/core/Object.h"
#include "engine/math/Vec3.h"
#include "game/core/FixedTickedWhileEnabled.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Rigidbody;
class Transform;
class TypeRegistry;
} // namespace engine

namespace game {

// Third-person ground locomotion of a character. Move, called once a frame by
// the player input, turns a desired world-space move into a turn, animator
// parameters and, while grounded, a body velocity taken from the animation's
// root motion. Airborne, gravity moves the body with extra gravity added. It
// ticks on the game manager's per-physics-step list while enabled.
class GroundMechanics : public FixedTickedWhileEnabled<GroundMechanics>, public engine::IAnimatorMoveHandler {
public:
    static constexpr int32_t FreezePositionY = 4;
    static constexpr int32_t FreezeRotation = 16 | 32 | 64;

    float m_MovingTurnSpeed = 360;
    float m_StationaryTurnSpeed = 180;
    float m_JumpPower = 12;
    float m_GravityMultiplier = 2;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.2f;
    float m_GroundCheckDistanceOffset = 0.1f;
    float MinDistance = 0.2f;
    float MaxDistance = 0.5f;
    int32_t GroundMask = 0;
    float ForwarCastHeight = 0;
    float ForwarCastDistance = 0;
    // Jump sounds, one picked at random each jump (two or more, or the jump is silent).
    std::vector<std::shared_ptr<engine::AudioClip>> PlayerSFX;
    // Played when she comes down after at least LandingAirTime seconds off the ground
    // (a jump or a fall, not a step down a stair).
    std::shared_ptr<engine::AudioClip> LandingSound;
    float LandingAirTime = 0.25f;

    // Run-time state.
    bool CanMoveForward = true;
    bool m_IsGrounded = false;
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    engine::Vec3 ForwardPosition;
    engine::Vec3 BackwardPositon;
    float m_OrigGroundCheckDistance = 0;
    float m_OrigGroundCheckDistanceOffset = 0;
    float m_AirTime = 0; // seconds since she last stood on the ground
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Ref<engine::Transform> m_Transform;

    static void registerType(engine::TypeRegistry& r);

    void start() override;
    void Move(engine::Vec3 move, bool m_Jump);
    void SetConstraintsPositionY(bool freez);
    void FixedTickUpdate() override;
    void OnAnimatorMove() override;

private:
    void findParts();
    void CheckGroundStatus(float deltaTime);
    bool CanMove(engine::Vec3 moveDir);
    void ApplyExtraTurnRotation(float deltaTime);
    void HandleGroundedMovement(bool jump);
    void HandleAirborneMovement();
    void UpdateAnimator(engine::Vec3 localMove, float deltaTime);
    float frameTime() const;
};

} // namespace game
