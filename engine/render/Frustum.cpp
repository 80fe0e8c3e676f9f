/*
 * Derives six inward-facing planes from the rows of a view-projection matrix, then rejects a
 * sphere once it lies fully behind one of them.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Mat4& vp) {
    // Each clip-space bound -w <= x, y, z <= w is a plane row4 +- row in world space.
    auto row = [&](int r) {
        return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)};
    };
    std::array<float, 4> w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        std::array<float, 4> a = row(axis);
        for (int side = 0; side < 2; ++side) {
            float sign = side == 0 ? 1.0f : -1.0f;
            float p[4];
            for (int i = 0; i < 4; ++i)
                p[i] = w[static_cast<size_t>(i)] + sign * a[static_cast<size_t>(i)];
            // Dividing by the normal's length makes dot + d a true distance, comparable with a
            // radius.
            float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (length < 1e-20f) length = 1;
            planes_[static_cast<size_t>(axis * 2 + side)] = {{p[0] / length, p[1] / length, p[2] / length},
                                                             p[3] / length};
        }
    }
}

bool Frustum::intersectsSphere(Vec3 centre, float radius) const {
    // The test is conservative: a sphere outside near a corner can still pass, which costs a draw
    // but hides nothing visible.
    for (const Plane& plane : planes_)
        if (Vec3::dot(plane.normal, centre) + plane.d < -radius) return false;
    return true;
}

} // namespace engine
