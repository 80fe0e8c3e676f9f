#include "game/props/Rotate.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void Rotate::registerType(engine::TypeRegistry& registry) {
    registry.add<Rotate>("Rotate").field("angle", &Rotate::angle);
}

void Rotate::start() {
    angle = transform().eulerAngles();
}

void Rotate::update() {
    // Kept as the sum rather than read back from the rotation, so the tilt
    // never drifts through Euler round trips.
    angle.y += world().time().deltaTime * 100;
    transform().setEulerAngles(angle);
}

} // namespace game
