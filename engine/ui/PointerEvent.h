#pragma once

#include "engine/math/Vec2.h"

#include <cstdint>

namespace engine {

class GameObject;

// One pointer notification delivered to a UI element.
struct PointerEvent {
    // -1 for the mouse, otherwise the touch finger.
    std::int64_t fingerId = -1;
    // Screen pixels, top-left origin.
    Vec2 position;
    // The object that was hit (the handler may sit on one of its parents).
    GameObject* hit = nullptr;
};

} // namespace engine
