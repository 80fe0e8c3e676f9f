#pragma once

#include <string>

namespace engine {

class Input;

// One axis of a camera's orbit: a current value that moves by an input value
// at `speed` units a second, kept within minValue..maxValue (wrapping around
// that range when `wrap` is set, as a heading in degrees does).
struct OrbitAxis {
    float value = 0;
    // Set by code, or read each frame from the named input axis when the name
    // is not empty.
    float inputValue = 0;
    std::string inputAxisName;
    float speed = 0; // units a second at an input of 1
    float minValue = 0;
    float maxValue = 1;
    bool wrap = false;
    // Moves the value against the input (a drag up lowers the camera).
    bool invert = false;

    // Reads the named axis (an unknown name leaves the input value alone), then
    // moves and limits the value.
    void step(float deltaTime, const Input* input);
    // Brings a value into the axis's range: wrapped or clamped.
    float limit(float v) const;
};

} // namespace engine
