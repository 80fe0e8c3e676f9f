/*
 * Turns a desired move into character motion in two stages. Move probes the ground, turns the
 * body, starts a jump or adds gravity and then feeds the animator; OnAnimatorMove converts the
 * animation's displacement into body velocity. Both depend on m_IsGrounded, which decides whether
 * root motion or physics drives the body. The probe lengths are shared state too: each Move leaves
 * them set for the next one. start must run first, since it finds the components and records the
 * full probe lengths.
 */
#include "game/characters/GroundMechanics.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

#include <cmath>

namespace game {

namespace {
constexpr int32_t IgnoreRaycastLayer = 2;
// Serves as both probe height and overshoot, so a short ray is 0.02 long, against 0.3 with the
// default fields.
constexpr float AirborneCheckDistance = 0.01f;
constexpr float HeightSnapRate = 15;
constexpr float ParameterDampTime = 0.1f;
} // namespace

void GroundMechanics::registerType(engine::TypeRegistry& r) {
    registerFixedTick(r.add<GroundMechanics>("GroundMechanics")
                          .field("m_MovingTurnSpeed", &GroundMechanics::m_MovingTurnSpeed)
                          .field("m_StationaryTurnSpeed", &GroundMechanics::m_StationaryTurnSpeed)
                          .field("m_JumpPower", &GroundMechanics::m_JumpPower)
                          .field("m_GravityMultiplier", &GroundMechanics::m_GravityMultiplier)
                          .field("m_MoveSpeedMultiplier", &GroundMechanics::m_MoveSpeedMultiplier)
                          .field("m_AnimSpeedMultiplier", &GroundMechanics::m_AnimSpeedMultiplier)
                          .field("m_GroundCheckDistance", &GroundMechanics::m_GroundCheckDistance)
                          .field("m_GroundCheckDistanceOffset", &GroundMechanics::m_GroundCheckDistanceOffset)
                          .field("MinDistance", &GroundMechanics::MinDistance)
                          .field("MaxDistance", &GroundMechanics::MaxDistance)
                          .field("GroundMask", &GroundMechanics::GroundMask)
                          .field("ForwarCastHeight", &GroundMechanics::ForwarCastHeight)
                          .field("ForwarCastDistance", &GroundMechanics::ForwarCastDistance)
                          .field("PlayerSFX", &GroundMechanics::PlayerSFX)
                          .field("LandingSound", &GroundMechanics::LandingSound)
                          .field("LandingAirTime", &GroundMechanics::LandingAirTime))
        .op("SetConstraintsPositionY", &GroundMechanics::SetConstraintsPositionY);
}

void GroundMechanics::findParts() {
    m_Animator = getComponent<engine::Animator>();
    m_Rigidbody = getComponent<engine::Rigidbody>();
    m_AudioSource = getComponent<engine::AudioSource>();
    m_Transform = &transform();
}

void GroundMechanics::start() {
    findParts();
    if (m_Rigidbody) {
        m_Rigidbody->useGravity = true;
        // Physics must not tip the body over; its turning is done through the transform in
        // ApplyExtraTurnRotation.
        m_Rigidbody->constraints = FreezeRotation;
    }
    // The working lengths shrink in the air, so the configured ones are kept here to be restored
    // on the ground.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    m_OrigGroundCheckDistanceOffset = m_GroundCheckDistanceOffset;
}

float GroundMechanics::frameTime() const {
    return world().time().deltaTime;
}

void GroundMechanics::Move(engine::Vec3 move, bool m_Jump) {
    if (!m_Animator || !m_Rigidbody) return;
    // Caps the length at 1 but keeps smaller input as it is, so a gentle push stays gentle: (1, 0,
    // 1) becomes about (0.71, 0, 0.71), while (0, 0, 0.5) is unchanged.
    if (move.length() > 1) move = move.normalized();
    float dt = frameTime();
    engine::Vec3 local = transform().inverseTransformDirection(move);
    CheckGroundStatus(dt);
    CanMoveForward = CanMove(transform().forward());
    // A blocked way ahead cancels only the forward part; the turn below still applies, so the
    // character can turn away from a wall.
    m_ForwardAmount = CanMoveForward ? local.z : 0;
    // Angle in radians between the facing and the wanted direction: local (0, 0, 1) gives 0 and
    // (1, 0, 0) gives about 1.57.
    m_TurnAmount = std::atan2(local.x, local.z);
    ApplyExtraTurnRotation(dt);
    if (m_IsGrounded)
        HandleGroundedMovement(m_Jump);
    else
        HandleAirborneMovement();
    // Runs last, so a jump begun just above reaches the animator as "OnGround" false in the same
    // frame.
    UpdateAnimator(local, dt);
}

// Freezing assigns the whole mask, 112 | 4 = 116, and so drops other position freezes; releasing
// clears only the Y bit and keeps the rest.
void GroundMechanics::SetConstraintsPositionY(bool freez) {
    if (!m_Rigidbody) return;
    if (freez)
        m_Rigidbody->constraints = FreezeRotation | FreezePositionY;
    else
        m_Rigidbody->constraints &= ~FreezePositionY;
}

// Casts one ray down ahead of the character and one behind. Each starts d above the feet and is d
// + o long, so with the default fields ground from 0.2 above to 0.1 below counts. One hit is
// enough to be grounded.
void GroundMechanics::CheckGroundStatus(float deltaTime) {
    auto& physics = engine().get<engine::PhysicsWorld>();
    engine::Transform& t = transform();
    engine::Vec3 p = t.position(), f = t.forward();
    float d = m_GroundCheckDistance, o = m_GroundCheckDistanceOffset;
    // m_ForwardAmount is still the previous frame's value here, because Move updates it after this
    // call. By default the rays stand 0.2 from the centre at rest and 0.5 at full forward.
    float spread = engine::mathf::lerp(MinDistance, MaxDistance, m_ForwardAmount);
    engine::Vec3 lift{0, d, 0};
    engine::Vec3 down{0, -1, 0};
    engine::RaycastHit hit;
    bool front = physics.raycast(p + lift + f * spread, down, hit, d + o, GroundMask);
    if (front) ForwardPosition = hit.point;
    bool rear = physics.raycast(p + lift - f * spread, down, hit, d + o, GroundMask);
    if (rear) BackwardPositon = hit.point;

    const bool wasGrounded = m_IsGrounded;
    m_IsGrounded = front || rear;
    // Has to come before m_AirTime is reset below. With the default limit a drop of 0.1 s is
    // silent and one of 0.3 s is heard.
    if (m_IsGrounded && !wasGrounded && m_AirTime >= LandingAirTime && m_AudioSource && LandingSound)
        m_AudioSource->playOneShot(LandingSound);
    m_AirTime = m_IsGrounded ? 0 : m_AirTime + deltaTime;
    if (m_IsGrounded) {
        float target = (ForwardPosition.y + BackwardPositon.y) / 2;
        engine::Vec3 at = t.position();
        // Closes part of the height gap each frame to smooth out steps: at 0.02 s the share is
        // 0.3, so a gap of 0.1 shrinks by 0.03.
        at.y = engine::mathf::lerp(at.y, target, deltaTime * HeightSnapRate);
        t.setPosition(at);
    }
    // On the ground the animation drives the body and the snap above sets its height, so Y is
    // frozen against gravity; in the air both are handed back to physics.
    m_Animator->applyRootMotion = m_IsGrounded;
    SetConstraintsPositionY(m_IsGrounded);
    // The short airborne value is provisional: HandleAirborneMovement, later in the same Move,
    // restores the full lengths unless the body is rising.
    m_GroundCheckDistance = m_IsGrounded ? m_OrigGroundCheckDistance : AirborneCheckDistance;
    m_GroundCheckDistanceOffset = m_IsGrounded ? m_OrigGroundCheckDistanceOffset : AirborneCheckDistance;
}

// Casts along moveDir from ForwarCastHeight above the feet. A distance of 0, the default, turns
// the check off and the way always counts as free.
bool GroundMechanics::CanMove(engine::Vec3 moveDir) {
    if (ForwarCastDistance <= 0) return true;
    engine::Vec3 origin = transform().position() + engine::Vec3{0, ForwarCastHeight, 0};
    engine::RaycastHit hit;
    // The ray starts inside the character's own capsule, which a ray cast
    // never reports, so only other colliders block.
    return !engine().get<engine::PhysicsWorld>().raycast(origin, moveDir, hit, ForwarCastDistance,
                                                         ~(1 << IgnoreRaycastLayer));
}

// The turn is proportional to the remaining angle, so it eases out as the facing comes round. A
// sideways move from rest at 0.02 s gives about 1.57 * 180 * 0.02 = 5.7.
void GroundMechanics::ApplyExtraTurnRotation(float deltaTime) {
    float rate = engine::mathf::lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
    transform().rotate(engine::Vec3{0, m_TurnAmount * rate * deltaTime, 0});
}

void GroundMechanics::HandleGroundedMovement(bool jump) {
    // A jump request does nothing while layer 0 is in a state other than "Grounded".
    if (!jump || m_Animator->currentStateName(0) != "Grounded" || !m_IsGrounded) return;
    // CheckGroundStatus has just frozen Y, which would hold the body down against the jump
    // velocity.
    SetConstraintsPositionY(false);
    engine::Vec3 v = m_Rigidbody->velocity;
    // The vertical speed is replaced, not added to, so each jump leaves at m_JumpPower; the
    // horizontal speed carries over.
    m_Rigidbody->velocity = engine::Vec3{v.x, m_JumpPower, v.z};
    m_Rigidbody->wakeUp();
    // Cleared at once so that OnAnimatorMove does not overwrite the jump velocity with root
    // motion.
    m_IsGrounded = false;
    m_Animator->applyRootMotion = false;
    // Without two jump sounds the jump is silent.
    if (m_AudioSource && PlayerSFX.size() >= 2) {
        const auto& clip = PlayerSFX[static_cast<size_t>(engine().random().range(0, 2))];
        if (clip) m_AudioSource->playOneShot(clip);
    }
    m_GroundCheckDistance = AirborneCheckDistance;
    m_GroundCheckDistanceOffset = AirborneCheckDistance;
}

void GroundMechanics::HandleAirborneMovement() {
    engine::Vec3 g = engine().get<engine::PhysicsWorld>().settings().gravity;
    // The body already falls under normal gravity, so only the surplus is added: nothing at a
    // multiplier of 1, g once more at 2.
    m_Rigidbody->addForce(g * m_GravityMultiplier - g);
    // Short probes only while rising, so a take-off does not find the ground
    // it leaves. A body at rest (vertical speed exactly 0) probes at full
    // length: short probes that start inside the ground's contact margin miss
    // it, and the character would stay airborne on the ground for good.
    bool rising = m_Rigidbody->velocity.y > 0;
    m_GroundCheckDistance = rising ? AirborneCheckDistance : m_OrigGroundCheckDistance;
    m_GroundCheckDistanceOffset = rising ? AirborneCheckDistance : m_OrigGroundCheckDistanceOffset;
}

void GroundMechanics::UpdateAnimator(engine::Vec3 localMove, float deltaTime) {
    // The two amounts are damped so the animation blends gradually, while the flags below switch
    // at once.
    m_Animator->SetFloat("Forward", m_ForwardAmount, ParameterDampTime, deltaTime);
    m_Animator->SetFloat("Turn", m_TurnAmount, ParameterDampTime, deltaTime);
    m_Animator->SetBool("OnGround", m_IsGrounded);
    m_Animator->SetBool("CanMove", CanMoveForward);
    m_Animator->speed = m_IsGrounded && localMove.length() > 0 ? m_AnimSpeedMultiplier : 1.0f;
}

// The physics-step tick has no work of its own: the motion is applied from
// the animator's root motion.
void GroundMechanics::FixedTickUpdate() {}

// Displacement divided by frame time gives velocity: 0.03 in 0.02 s is 1.5. A zero frame time
// would divide by zero, and airborne frames are left to physics.
void GroundMechanics::OnAnimatorMove() {
    float dt = frameTime();
    if (!m_IsGrounded || dt <= 0 || !m_Animator || !m_Rigidbody) return;
    m_Rigidbody->velocity = m_Animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
    m_Rigidbody->wakeUp();
}

} // namespace game
