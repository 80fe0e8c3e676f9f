/*
 * Measures the angle between the character's forward and the direction to the camera, and moves a
 * weight up or down by it. The weight w carries over between ticks and goes to the solver found in
 * start. Without a camera the tick ends early and the weight stays where it was.
 */
#include "game/characters/LookAtIKHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ik/LookAtIK.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace game {

void LookAtIKHandler::registerType(engine::TypeRegistry& r) {
    registerTick(r.add<LookAtIKHandler>("LookAtIKHandler")
                     .field("camera", &LookAtIKHandler::camera)
                     .field("viewAngle", &LookAtIKHandler::viewAngle)
                     .field("look", &LookAtIKHandler::look)
                     .field("w", &LookAtIKHandler::w));
}

void LookAtIKHandler::start() {
    LIK = getComponent<engine::LookAtIK>();
}

void LookAtIKHandler::TickUpdate() {
    engine::Transform* cam = camera.get();
    if (!cam) return;
    engine::Vec3 toCamera = cam->position() - transform().position();
    float angle = 0;
    if (toCamera.sqrLength() > 1e-12f) {
        // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp.
        float c = engine::Vec3::dot(transform().forward().normalized(), toCamera.normalized());
        angle = std::acos(std::clamp(c, -1.0f, 1.0f)) * engine::mathf::Rad2Deg;
    }
    // A small tolerance keeps a camera placed exactly on the cone's edge on
    // the outside, whatever rounding the angle picked up.
    look = angle >= viewAngle / 2 - 1e-3f;
    // At 0.02 s a step is 0.04, so a full fade takes 25 frames.
    float step = 2 * world().time().deltaTime;
    w = look ? std::min(1.0f, w + step) : std::max(0.0f, w - step);
    if (engine::LookAtIK* solver = LIK.get()) solver->SetLookAtWeight(w);
}

} // namespace game
