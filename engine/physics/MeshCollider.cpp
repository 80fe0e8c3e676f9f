/*
 * Builds a Bullet triangle mesh from a copy of the source mesh's vertices and indices.
 * sourceMesh() picks that mesh for both buildShape() and shapeKey(), so a switch to another mesh
 * changes the key.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/ShapeBuild.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshRenderer.h"

namespace engine {

void MeshCollider::registerType(TypeRegistry& registry) {
    registry.add<MeshCollider, Collider>("MeshCollider");
}

const Mesh* MeshCollider::sourceMesh() const {
    if (sharedMesh) return sharedMesh.get();
    if (auto* renderer = getComponent<MeshRenderer>()) return renderer->mesh();
    return nullptr;
}

bool MeshCollider::buildShape(Vec3 scale, ShapeBuild& out) const {
    const Mesh* mesh = sourceMesh();
    if (!mesh || mesh->triangleCount() == 0) return false;
    // A copy, so the shape never points into a mesh that is replaced or freed.
    out.positions.reserve(mesh->vertices().size() * 3);
    for (const MeshVertex& v : mesh->vertices()) {
        // The scale is baked into the vertices, as the shape lives in a frame without it.
        Vec3 p = Vec3::scale(v.position, scale);
        out.positions.insert(out.positions.end(), {p.x, p.y, p.z});
    }
    out.indices.assign(mesh->indices().begin(),
                       mesh->indices().begin() + static_cast<long>(mesh->triangleCount() * 3));
    // Bullet keeps these pointers instead of copying the data. The vectors in `out` must be filled
    // before this point, and they and meshData must stay unchanged in place for as long as the
    // shape lives.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->triangleCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh->vertices().size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.positions.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    out.meshData = std::make_unique<btTriangleIndexVertexArray>();
    out.meshData->addIndexedMesh(part, PHY_INTEGER);
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshData.get(), true);
    // colliderOf() looks for this flag when Bullet reports a triangle number instead of a child's
    // place.
    out.concave = true;
    return true;
}

Collider::ShapeKey MeshCollider::shapeKey() const {
    return {{}, sourceMesh()};
}

} // namespace engine
