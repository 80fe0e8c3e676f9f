#pragma once

#include "engine/math/Vec2.h"
#include "engine/scene3d/CameraBrain.h"

#include <vector>

namespace game {

// How the camera brain moves to the next live camera: its style, seconds and,
// for the Custom style, its curve of (time share, weight) keys.
struct BlendDefinition {
    engine::CameraBlendStyle m_Style = engine::CameraBlendStyle::EaseInOut;
    float m_Time = 2;
    std::vector<engine::Vec2> m_CustomCurve;

    // Makes this the brain's default blend; without a brain in the scene nothing happens.
    void applyTo(engine::CameraBrain* brain) const {
        if (!brain) return;
        brain->blendStyle = m_Style;
        brain->blendTime = m_Time;
        brain->blendCurve = m_CustomCurve;
    }
};

} // namespace game
