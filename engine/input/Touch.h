#pragma once

#include "engine/math/Vec2.h"

#include <cstdint>

namespace engine {

enum class TouchPhase {
    Began,      // the finger went down this frame
    Moved,      // it moved this frame
    Stationary, // it is down and did not move this frame
    Ended,      // it was lifted this frame
    Canceled,   // the system took it away (the window lost focus)
};

// One finger on the screen as seen during the current frame. Positions and deltas
// are in window pixels with a top-left origin (y grows downwards), the space the UI
// is drawn in.
struct Touch {
    std::int64_t fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition; // movement since the previous frame
};

} // namespace engine
