/*
 * Yaw-only turning by spherical interpolation; the caller chooses how much of the remaining angle
 * to close.
 */
#include "game/characters/FaceTowards.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace game {

void faceTowards(engine::Transform& self, const engine::Transform* target, float amount) {
    if (!target) return;
    engine::Vec3 d = target->position() - self.position();
    d.y = 0;
    // A flattened offset under a millionth of a unit gives no direction to normalize.
    if (d.sqrLength() < 1e-12f) return;
    engine::Quat wanted = engine::Quat::lookRotation(d.normalized());
    self.setRotation(engine::Quat::slerp(self.rotation(), wanted, engine::mathf::clamp01(amount)));
}

} // namespace game
