#pragma once

#include "engine/scene3d/CameraBrain.h"

namespace game {

// How the camera brain moves to the next live camera: its style and seconds.
struct BlendDefinition {
    engine::CameraBlendStyle m_Style = engine::CameraBlendStyle::EaseInOut;
    float m_Time = 2;

    // Makes this the brain's default blend; without a brain in the scene nothing happens.
    void applyTo(engine::CameraBrain* brain) const {
        if (!brain) return;
        brain->blendStyle = m_Style;
        brain->blendTime = m_Time;
    }
};

} // namespace game
