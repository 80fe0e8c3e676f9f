/*
 * Turns the player's input into one move vector and a jump request per tick for the
 * GroundMechanics on the same object. start() finds the camera transform and the character that
 * TickUpdate() works with.
 */
#include "game/characters/ControllerInputManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/CameraBrain.h"
#include "game/characters/GroundMechanics.h"
#include "game/core/GameManager.h"
#include "game/narrative/CameraManager.h"

namespace game {

void ControllerInputManager::registerType(engine::TypeRegistry& r) {
    registerTick(r.add<ControllerInputManager>("ControllerInputManager")
                     .field("CanControl", &ControllerInputManager::CanControl));
}

void ControllerInputManager::start() {
    // Movement is relative to the output camera, the object the camera
    // manager's brain places; without one it falls back to the world axes.
    if (auto* brain = CameraManager::sceneBrain(world()))
        m_Cam = &brain->transform();
    else
        log().warning(NoCameraWarning, &gameObject());
    m_Character = getComponent<GroundMechanics>();
}

void ControllerInputManager::TickUpdate() {
    if (!m_Character) return;
    // With control off the character still gets a zero move every tick, and no input is read.
    if (!CanControl) {
        m_Character->Move(engine::Vec3{}, false);
        return;
    }
    auto& input = engine().get<engine::Input>();
    float h = input.axis("Horizontal");
    float v = input.axis("Vertical");
    if (!m_Jump) m_Jump = input.buttonDown("Jump");
    if (m_Cam) {
        engine::Vec3 f = m_Cam->forward();
        // Flattened so that a tilted camera neither drives the move up or down nor shortens it.
        // Looking straight down leaves zero length, which is not normalised.
        f.y = 0;
        m_CamForward = f.length() > 0 ? f.normalized() : engine::Vec3{};
        m_Move = m_CamForward * v + m_Cam->right() * h;
    } else {
        m_Move = engine::Vec3{0, 0, 1} * v + engine::Vec3{1, 0, 0} * h;
    }
    m_Run = input.button("Run");
    // Without Run the vector is halved: full forward input gives length 0.5 instead of 1.
    if (!m_Run) m_Move = m_Move * 0.5f;
    m_Character->Move(m_Move, m_Jump);
    // Cleared once Move() has received it, so one press asks for one jump.
    m_Jump = false;
}

} // namespace game
