#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/GpuResources.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;                      // texture coordinates with v = 0 at the top row of the image
    Color color = Color::white(); // vertex colour, multiplied with the material's base colour
    // Skinning: up to four joints (indexes into the joint matrices given at draw time)
    // and their weights, which sum to 1 on a skinned mesh and are all 0 on a static one.
    std::array<std::uint16_t, 4> joints{};
    std::array<float, 4> weights{};
};

// A run of a mesh's index list whose triangles lie near one another, with their bounds.
struct MeshCluster {
    std::uint32_t firstIndex = 0, indexCount = 0;
    Vec3 boundsMin, boundsMax;
};

// Indexed triangle mesh in CPU memory; counter-clockwise triangles face outwards.
// It needs no GL context: the renderer uploads it the first time it is drawn.
// The data is fixed at construction, so an upload never goes stale.
class Mesh {
public:
    Mesh() = default;
    // Triangles that index past `vertices` and a trailing partial triangle are dropped,
    // so a bad mesh can never make GL read outside its buffers.
    Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);

    // Unit cube centred on the origin (sides of 1), with flat face normals.
    static Mesh box();
    // Sphere of radius 0.5 centred on the origin.
    static Mesh sphere();
    // Capsule along y: height 2 in total, radius 0.5, centred on the origin.
    static Mesh capsule();
    // 10 x 10 square in the xz plane at y = 0, facing +y.
    static Mesh plane();
    // A soft round shadow of diameter 1 in the xz plane at y = 0, facing +y: vertex colours
    // grey at the centre brightening to white at the rim, for drawing as a shade (see
    // Renderer::drawShade), which multiplies what lies under it by them.
    static Mesh contactShadow();

    // Wavefront OBJ subset: v, vt, vn and f (triangles, quads and convex polygons, which
    // are split into triangles; 1-based or negative indices). Faces without normals get
    // flat ones. o, g, s, l, mtllib and usemtl are ignored. Returns nullptr and an error
    // "file:line: reason" for a malformed file.
    static std::shared_ptr<Mesh> loadObj(const std::filesystem::path& path, std::string& error);
    // Same from text in memory; `sourceName` is used in error messages.
    static std::shared_ptr<Mesh> parseObj(std::string_view text, std::string_view sourceName,
                                          std::string& error);

    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }
    // Axis-aligned bounds of the vertices (both zero for an empty mesh).
    Vec3 boundsMin() const { return boundsMin_; }
    Vec3 boundsMax() const { return boundsMax_; }
    // A big mesh spread over the ground (a street, a garden, a whole floor of rooms) has
    // its triangles ordered by ground cells of ClusterCell metres, one cluster a cell, so
    // a draw can leave out the cells out of view; empty for a mesh drawn whole.
    static constexpr float ClusterCell = 8;
    static constexpr size_t ClusterMinTriangles = 1000;
    const std::vector<MeshCluster>& clusters() const { return clusters_; }

private:
    friend class Renderer;

    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    Vec3 boundsMin_, boundsMax_;
    std::vector<MeshCluster> clusters_;

    void buildClusters();
    mutable GpuResources::Handles gpu_;
};

} // namespace engine
