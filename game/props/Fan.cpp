/*
 * Turns the object each frame by an angle whose sign comes from c, which start and Change_Rotation
 * derive from Clock_Wise, so a value given to c beforehand is overwritten at start.
 */
#include "game/props/Fan.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void Fan::registerType(engine::TypeRegistry& registry) {
    registry.add<Fan>("Fan")
        .field("speed", &Fan::speed)
        .field("x", &Fan::x)
        .field("y", &Fan::y)
        .field("z", &Fan::z)
        .field("Clock_Wise", &Fan::Clock_Wise)
        .field("c", &Fan::c)
        .op("Change_Rotation", &Fan::Change_Rotation);
}

void Fan::start() {
    c = Clock_Wise ? -1 : 1;
}

void Fan::update() {
    // At speed 250 a 0.02 s frame gives 5 degrees, or -5 with Clock_Wise set.
    float degrees = world().time().deltaTime * static_cast<float>(c) * speed;
    // The first axis set wins, in the order x, y, z.
    if (x)
        transform().rotate({degrees, 0, 0});
    else if (y)
        transform().rotate({0, degrees, 0});
    else if (z)
        transform().rotate({0, 0, degrees});
}

void Fan::Change_Rotation() {
    Clock_Wise = !Clock_Wise;
    c = Clock_Wise ? -1 : 1;
}

} // namespace game
