#pragma once

namespace engine {

class Engine;

// The controls of a vehicle, -1..1, and how the keys and the control flag feed
// them; the car and the motorbike share it. While the vehicle is under control
// the "Vertical" and "Horizontal" axes (keys, on-screen pedals, scripts) press
// the throttle and turn the steering and the space key brakes; values set
// directly (by a script or a test) stay until the axes or keys move. Without
// control the keys' last values are let go.
struct DrivingInput {
    float throttle = 0;
    float steering = 0;
    float brake = 0;

    // What a physics step applies: clamped controls, or a full brake without
    // control; pressing against the way the vehicle rolls (faster than
    // half a metre per second) brakes it first, then drives it back.
    struct Pedals {
        float throttle = 0, steering = 0, brake = 1;
    };

    void read(Engine& engine, bool control);
    Pedals pedals(bool control, float forwardSpeed) const;

private:
    bool fromKeys_ = false;
};

} // namespace engine
