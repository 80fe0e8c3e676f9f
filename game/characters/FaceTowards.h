#pragma once

namespace engine {
class Transform;
}

namespace game {

// Turns `self` about the vertical axis toward `target` by the fraction
// `amount` (0..1) of the way; a missing target or one straight above or
// below leaves it as it is.
void faceTowards(engine::Transform& self, const engine::Transform* target, float amount);

} // namespace game
