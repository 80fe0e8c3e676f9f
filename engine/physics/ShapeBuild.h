#pragma once

#include "engine/math/Vec3.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace engine {

// What a collider hands the physics world: the Bullet shape, its centre in the
// object's space, and what the shape keeps pointers into.
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    Vec3 offset;
    // A triangle mesh: its own copy of the vertex positions (already scaled) and
    // indices, which the Bullet mesh points into.
    std::vector<float> positions;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    bool concave = false;
};

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

} // namespace engine
