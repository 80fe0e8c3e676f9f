#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Spins its object about one of the object's own axes, every frame.
class Fan : public engine::Component {
public:
    float speed = 250; // degrees per second
    bool x = false, y = false, z = false;
    bool Clock_Wise = false; // true spins the negative way about the axis
    int32_t c = 1;           // direction factor, +1 or -1

    void start() override;
    void update() override;
    // Reverses the spin.
    void Change_Rotation();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
