/*
 * Works in two stages: read stores raw controls from the input, and pedals derives from them what
 * a physics step applies, changing nothing.
 */
#include "engine/vehicles/DrivingInput.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DrivingInput::read(Engine& engine, bool control) {
    if (!control) {
        if (fromKeys_) throttle = steering = brake = 0;
        fromKeys_ = false;
        return;
    }
    auto* input = engine.find<Input>();
    if (!input) return;
    float v = input->axis("Vertical"), h = input->axis("Horizontal");
    bool space = input->key("space");
    // fromKeys_ lets one more pass through after release, so the zeros get written once.
    if (v != 0 || h != 0 || space || fromKeys_) {
        throttle = v;
        steering = h;
        brake = space ? 1.f : 0.f;
        fromKeys_ = v != 0 || h != 0 || space;
    }
}

DrivingInput::Pedals DrivingInput::pedals(bool control, float forwardSpeed) const {
    if (!control) return {};
    Pedals p{std::clamp(throttle, -1.f, 1.f), std::clamp(steering, -1.f, 1.f), mathf::clamp01(brake)};
    // At speed 5 and throttle -1 the product is -5, giving full brake and no drive. At half
    // throttle the switch comes only above 1 m/s.
    if (p.throttle != 0 && forwardSpeed * p.throttle < -0.5f) {
        p.brake = std::max(p.brake, std::abs(p.throttle));
        p.throttle = 0;
    }
    return p;
}

} // namespace engine
