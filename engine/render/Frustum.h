#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

#include <array>

namespace engine {

// The six planes of a view volume, taken from a view-projection matrix, for culling
// bounding spheres before they are drawn.
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const Mat4& viewProjection);

    // False only when the sphere lies wholly outside one of the planes.
    bool intersectsSphere(Vec3 centre, float radius) const;

private:
    struct Plane {
        Vec3 normal; // points into the volume
        float d = 0;
    };
    std::array<Plane, 6> planes_{};
};

} // namespace engine
