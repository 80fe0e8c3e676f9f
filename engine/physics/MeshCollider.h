#pragma once

#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

class Mesh;

// A triangle mesh as a collider, for level geometry: `sharedMesh` when code sets
// it (a node of a loaded model), otherwise the mesh that the MeshRenderer on the
// same object draws. Triangle meshes are hollow and one-sided for ray casts
// (rays from behind a face pass through), and they cannot move with a dynamic
// body: on a dynamic body the collider is left out, with a warning.
class MeshCollider : public Collider {
public:
    std::shared_ptr<const Mesh> sharedMesh;

    bool buildShape(Vec3 scale, ShapeBuild& out) const override;
    ShapeKey shapeKey() const override;

    static void registerType(TypeRegistry& registry);

private:
    const Mesh* sourceMesh() const;
};

} // namespace engine
