#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vec3.h"
#include "game/core/TickedWhileEnabled.h"

#include <string_view>

namespace engine {
class Transform;
class TypeRegistry;
} // namespace engine

namespace game {

class GroundMechanics;

// The player's input: reads the movement axes and the jump and run buttons
// once a frame, makes a world-space move relative to the output camera and
// hands it to the character's GroundMechanics. It ticks on the game manager's
// per-frame list while enabled; CanControl false takes the player's control
// away, and the character then gets a zero move every frame.
class ControllerInputManager : public TickedWhileEnabled<ControllerInputManager> {
public:
    static constexpr std::string_view NoCameraWarning =
        "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
        "camera-relative controls.";

    bool CanControl = true;

    // Run-time state.
    engine::Ref<engine::Transform> m_Cam;
    engine::Ref<GroundMechanics> m_Character;
    engine::Vec3 m_CamForward;
    engine::Vec3 m_Move;
    bool m_Jump = false;
    bool m_Run = false;

    static void registerType(engine::TypeRegistry& r);

    void start() override;
    void TickUpdate() override;
};

} // namespace game
