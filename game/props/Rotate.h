#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Turns its object about the world's vertical axis at 100 degrees a second,
// keeping the tilt about x and z it had at start.
class Rotate : public engine::Component {
public:
    engine::Vec3 angle; // world Euler angles in degrees, given to the object each frame

    void start() override;
    void update() override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
