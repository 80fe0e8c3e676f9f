/*
 * Builds indexed triangle meshes, either from generated shapes or from OBJ text. Both routes fill
 * a vertex list and an index list and end in the constructor, which filters the triangles,
 * measures the bounds and then splits large ground-spanning meshes into clusters. That order
 * matters, because clustering reads the filtered indices and the bounds.
 */
#include "engine/render/Mesh.h"

#include "engine/math/Mathf.h"
#include "engine/render/ObjParser.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Appends a quad centred on `centre` spanning ±u/2 and ±v/2, facing u x v.
void addQuad(std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices, Vec3 centre, Vec3 u,
             Vec3 v) {
    Vec3 normal = Vec3::cross(u, v).normalized();
    // Taken before the corners are added, so several quads can share the same lists. Each quad
    // owns its four vertices, which keeps normals flat across a box edge.
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({centre - u * 0.5f - v * 0.5f, normal, {0, 1}});
    vertices.push_back({centre + u * 0.5f - v * 0.5f, normal, {1, 1}});
    vertices.push_back({centre + u * 0.5f + v * 0.5f, normal, {1, 0}});
    vertices.push_back({centre - u * 0.5f + v * 0.5f, normal, {0, 0}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(base + i);
}

// Two rings with the same polar angle but different offsets have equal radius, so the band between
// them is a straight wall.
struct Ring {
    float polar;   // angle from +y, 0..pi
    float yOffset; // shifts the ring along y (capsule halves)
};

// Latitude/longitude surface of radius 0.5 through the given rings, from the top pole
// (polar 0) to the bottom one (polar pi).
Mesh latLongSurface(const std::vector<Ring>& rings, int segments) {
    const float radius = 0.5f;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (size_t r = 0; r < rings.size(); ++r) {
        float sinP = std::sin(rings[r].polar), cosP = std::cos(rings[r].polar);
        // The last vertex of a ring repeats the first one's position but has u = 1 instead of 0.
        // Without it the final segment would squeeze the whole texture backwards into one strip. A
        // ring of 32 segments therefore has 33 vertices.
        for (int s = 0; s <= segments; ++s) {
            float azimuth = 2.0f * mathf::Pi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 normal{sinP * std::cos(azimuth), cosP, sinP * std::sin(azimuth)};
            Vec3 position = normal * radius + Vec3{0, rings[r].yOffset, 0};
            vertices.push_back({position,
                                normal,
                                {static_cast<float>(s) / static_cast<float>(segments),
                                 static_cast<float>(r) / static_cast<float>(rings.size() - 1)}});
        }
    }
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a and d lie on the upper ring, b and c below them; a, c, b and a, d, c are both
            // counter-clockwise seen from outside.
            std::uint32_t a = r * row + s, b = a + row, c = b + 1, d = a + 1;
            // The first and last rings sit on the poles; skip the zero-area triangles there.
            if (r + 2 < rings.size()) indices.insert(indices.end(), {a, c, b});
            if (r > 0) indices.insert(indices.end(), {a, d, c});
        }
    return Mesh(std::move(vertices), std::move(indices));
}

} // namespace

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)) {
    indices_.reserve(indices.size() - indices.size() % 3);
    // A triangle is kept or dropped whole, so the list stays a multiple of three, which
    // triangleCount and buildClusters depend on. Seven indices give at most two triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices_.size() || indices[i + 1] >= vertices_.size() ||
            indices[i + 2] >= vertices_.size())
            continue;
        indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    if (!vertices_.empty()) {
        // Starts from a real vertex, not zero, so a mesh far from the origin does not get bounds
        // stretched to it. Vertices that no triangle uses count too.
        boundsMin_ = boundsMax_ = vertices_.front().position;
        for (const auto& v : vertices_) {
            boundsMin_ = {std::min(boundsMin_.x, v.position.x), std::min(boundsMin_.y, v.position.y),
                          std::min(boundsMin_.z, v.position.z)};
            boundsMax_ = {std::max(boundsMax_.x, v.position.x), std::max(boundsMax_.y, v.position.y),
                          std::max(boundsMax_.z, v.position.z)};
        }
    }
    buildClusters();
}

// Reorders indices_ so that triangles of one ground cell are adjacent, then records each non-empty
// cell as a run. The early returns leave the index order alone and clusters_ empty, which means
// the mesh is drawn whole.
void Mesh::buildClusters() {
    const size_t triangles = triangleCount();
    if (triangles < ClusterMinTriangles) return;
    const float spanX = boundsMax_.x - boundsMin_.x, spanZ = boundsMax_.z - boundsMin_.z;
    // A span of 20 with cells of 8 gives 3 columns; a span of 0 still gets one.
    const int columns = std::max(1, static_cast<int>(std::ceil(spanX / ClusterCell)));
    const int rows = std::max(1, static_cast<int>(std::ceil(spanZ / ClusterCell)));
    if (columns * rows < 2) return;
    // Skinned vertices move away from where they were modelled: such a mesh stays whole.
    for (const MeshVertex& v : vertices_)
        if (v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3] > 0) return;
    // The centroid decides, so a triangle belongs to exactly one cell even when its corners reach
    // into others.
    auto cellOf = [&](size_t t) {
        Vec3 c = (vertices_[indices_[t * 3]].position + vertices_[indices_[t * 3 + 1]].position +
                  vertices_[indices_[t * 3 + 2]].position) *
                 (1.0f / 3.0f);
        // The clamp catches centroids on the far edge: with a span of 16, an offset of 16 gives 2,
        // but the last of the two columns is 1.
        int x = std::clamp(static_cast<int>((c.x - boundsMin_.x) / ClusterCell), 0, columns - 1);
        int z = std::clamp(static_cast<int>((c.z - boundsMin_.z) / ClusterCell), 0, rows - 1);
        return static_cast<size_t>(z * columns + x);
    };
    // Counting sort by cell keeps each cell's triangles in their modelled order.
    std::vector<std::uint32_t> start(static_cast<size_t>(columns * rows) + 1, 0);
    // Counts go one slot up, so after the running sum start[c] is the first triangle of cell c and
    // start[c + 1] its end. Counts of 2, 0 and 3 become 0, 2, 2, 5, where the equal pair marks the
    // empty middle cell.
    for (size_t t = 0; t < triangles; ++t)
        ++start[cellOf(t) + 1];
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    std::vector<std::uint32_t> sorted(indices_.size());
    // A separate set of write cursors; start must stay intact because the cluster pass below reads
    // the cell limits from it.
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (size_t t = 0; t < triangles; ++t) {
        std::uint32_t at = next[cellOf(t)]++ * 3;
        for (size_t k = 0; k < 3; ++k)
            sorted[at + k] = indices_[t * 3 + k];
    }
    // Replaced only now, since cellOf reads indices_ during the sort.
    indices_ = std::move(sorted);
    for (size_t c = 0; c + 1 < start.size(); ++c) {
        if (start[c] == start[c + 1]) continue;
        MeshCluster cluster;
        cluster.firstIndex = start[c] * 3;
        cluster.indexCount = (start[c + 1] - start[c]) * 3;
        // Measured from the corners and not from the cell, as triangles can stick out of it;
        // bounds of neighbouring clusters may overlap.
        cluster.boundsMin = cluster.boundsMax = vertices_[indices_[cluster.firstIndex]].position;
        for (std::uint32_t i = cluster.firstIndex; i < cluster.firstIndex + cluster.indexCount; ++i) {
            Vec3 p = vertices_[indices_[i]].position;
            cluster.boundsMin = {std::min(cluster.boundsMin.x, p.x), std::min(cluster.boundsMin.y, p.y),
                                 std::min(cluster.boundsMin.z, p.z)};
            cluster.boundsMax = {std::max(cluster.boundsMax.x, p.x), std::max(cluster.boundsMax.y, p.y),
                                 std::max(cluster.boundsMax.z, p.z)};
        }
        clusters_.push_back(cluster);
    }
    // A single cluster would cover the same triangles as the whole mesh, so it is of no use for
    // leaving parts out.
    if (clusters_.size() < 2) clusters_.clear();
}

Mesh Mesh::box() {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    const Vec3 x = Vec3::right(), y = Vec3::up(), z = Vec3::forward();
    // Each face: centre, then u and v with u x v pointing outwards.
    addQuad(vertices, indices, x * 0.5f, -z, y);
    addQuad(vertices, indices, -x * 0.5f, z, y);
    addQuad(vertices, indices, y * 0.5f, x, -z);
    addQuad(vertices, indices, -y * 0.5f, x, z);
    addQuad(vertices, indices, z * 0.5f, x, y);
    addQuad(vertices, indices, -z * 0.5f, -x, y);
    return Mesh(std::move(vertices), std::move(indices));
}

Mesh Mesh::sphere() {
    const int rings = 16;
    std::vector<Ring> list;
    for (int i = 0; i <= rings; ++i)
        list.push_back({mathf::Pi * static_cast<float>(i) / rings, 0.0f});
    return latLongSurface(list, 32);
}

Mesh Mesh::capsule() {
    // Two hemispheres 1 apart; the band between their equators is the cylinder.
    const int half = 8;
    // Both halves include the equator, at y = 0.5 and y = -0.5, giving 18 rings. That makes 1024
    // triangles, above ClusterMinTriangles, but the shape fits in one ground cell and so stays
    // whole.
    std::vector<Ring> list;
    for (int i = 0; i <= half; ++i)
        list.push_back({mathf::Pi * 0.5f * static_cast<float>(i) / half, 0.5f});
    for (int i = 0; i <= half; ++i)
        list.push_back({mathf::Pi * 0.5f * (1.0f + static_cast<float>(i) / half), -0.5f});
    return latLongSurface(list, 32);
}

Mesh Mesh::plane() {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // u is forward and v is right, in that order, so that u x v points up; swapping them would
    // turn the plane face down.
    addQuad(vertices, indices, {}, Vec3::forward() * 10.0f, Vec3::right() * 10.0f);
    return Mesh(std::move(vertices), std::move(indices));
}

Mesh Mesh::contactShadow() {
    // A centre and two rings: darkest over the middle, most of the fall-off in the outer
    // half, so the edge has no line a viewer could see.
    constexpr int Segments = 16;
    // The shade goes from 0.5 at the centre to 0.62 at radius 0.22 and 1 at the rim. Multiplying
    // by 1 changes nothing, so the rim blends into the ground.
    constexpr float Radii[] = {0.22f, 0.5f};
    constexpr float Shades[] = {0.62f, 1.0f};
    constexpr float Centre = 0.5f;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    auto vertex = [&](float x, float z, float shade) {
        MeshVertex v{{x, 0, z}, Vec3::up(), {x + 0.5f, z + 0.5f}};
        v.color = {shade, shade, shade, 1};
        vertices.push_back(v);
    };
    vertex(0, 0, Centre);
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < Segments; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / Segments;
            vertex(Radii[ring] * std::cos(a), Radii[ring] * std::sin(a), Shades[ring]);
        }
    // Vertex 0 is the centre, 1 to 16 the inner ring and 17 to 32 the outer. The modulo closes the
    // circle: at(1, 16) is 17 again.
    auto at = [](int ring, int i) { return static_cast<std::uint32_t>(1 + ring * Segments + i % Segments); };
    // Counter-clockwise seen from above (+y): from +x towards -z, i.e. decreasing angle in xz.
    for (int i = 0; i < Segments; ++i) {
        for (std::uint32_t k : {0u, at(0, i + 1), at(0, i)})
            indices.push_back(k);
        for (std::uint32_t k : {at(0, i), at(0, i + 1), at(1, i + 1), at(0, i), at(1, i + 1), at(1, i)})
            indices.push_back(k);
    }
    return Mesh(std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Mesh::loadObj(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot open file";
        return nullptr;
    }
    std::ostringstream text;
    // An empty file sets the fail flag on `text`, not on `in`, so it passes the check below and is
    // reported by the parser as having no faces.
    text << in.rdbuf();
    if (in.bad()) {
        error = path.string() + ": cannot read file";
        return nullptr;
    }
    return parseObj(text.str(), path.string(), error);
}

std::shared_ptr<Mesh> Mesh::parseObj(std::string_view text, std::string_view sourceName, std::string& error) {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    if (!ObjParser::parse(text, sourceName, vertices, indices, error)) return nullptr;
    return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

} // namespace engine
