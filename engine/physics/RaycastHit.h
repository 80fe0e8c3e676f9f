#pragma once

#include "engine/math/Vec3.h"

namespace engine {

class Collider;
class Rigidbody;

// What a ray or sphere cast hit: the point on the surface (for a sphere cast, the
// point of contact), the surface normal there, the distance along the cast and
// the collider with the body it belongs to (null for a static collider).
struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
};

// Whether a query reports triggers: as the project setting says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

} // namespace engine
