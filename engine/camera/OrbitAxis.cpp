/*
 * Moves an orbit axis by its input and brings the result back into range by wrapping or clamping.
 */
#include "engine/camera/OrbitAxis.h"

#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void OrbitAxis::step(float deltaTime, const Input* input) {
    if (input && !inputAxisName.empty() && input->hasAxis(inputAxisName))
        inputValue = input->axis(inputAxisName);
    float change = inputValue * speed * deltaTime;
    if (!std::isfinite(change)) return; // a broken input must not lose the heading
    value = limit(invert ? value - change : value + change);
}

float OrbitAxis::limit(float v) const {
    if (!std::isfinite(v)) return minValue;
    float range = maxValue - minValue;
    // Negated so that a NaN range ends here too.
    if (!(range > 0)) return minValue;
    if (!wrap) return std::clamp(v, minValue, maxValue);
    // fmod keeps the sign: in -180..180 a value of -190 gives -10, then 350, and returns 170.
    float r = std::fmod(v - minValue, range);
    if (r < 0) r += range;
    return minValue + r;
}

} // namespace engine
