#pragma once

#include "engine/math/Vec2.h"

namespace engine {

class Engine;
class GameObject;

// Finds what a pointer on the screen touches in the world: the nearest collider
// along the ray from the drawing camera through the pointer, on the layers
// casts hit by default, triggers as the project settings say.
struct PhysicsRaycaster {
    // The collider's object, or null when nothing is hit or no camera draws.
    static GameObject* pick(Engine& engine, Vec2 position, Vec2 screen);
};

} // namespace engine
