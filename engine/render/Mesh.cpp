/*
 * Builds triangle meshes from generated shapes or OBJ text. Box and plane are assembled from
 * addQuad, sphere and capsule from rings passed to latLongSurface, and loadObj reads a file and
 * hands its text to parseObj. All of them end in the Mesh constructor, which filters the triangles
 * and computes the bounds.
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
    // Taken before the four vertices are added, so the indices point at this quad: a second quad
    // has base 4 and uses 4, 5, 6 and 4, 6, 7. Quads share no vertices, which keeps a flat normal
    // on each face.
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({centre - u * 0.5f - v * 0.5f, normal, {0, 1}});
    vertices.push_back({centre + u * 0.5f - v * 0.5f, normal, {1, 1}});
    vertices.push_back({centre + u * 0.5f + v * 0.5f, normal, {1, 0}});
    vertices.push_back({centre - u * 0.5f + v * 0.5f, normal, {0, 0}});
    // Both triangles run counter-clockwise when seen from the side the normal points to.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(base + i);
}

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
        // The last column repeats the first one's position but has texture u = 1 instead of 0.
        // Without it, the final segment would run the texture backwards across its whole width.
        for (int s = 0; s <= segments; ++s) {
            float azimuth = 2.0f * mathf::Pi * static_cast<float>(s) / static_cast<float>(segments);
            // Already unit length, so it serves both as the normal and, scaled by the radius, as
            // the offset from the centre. The ring's y shift leaves it unchanged.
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
            // a and d are neighbours on this ring, b and c lie below them on the next. With 32
            // segments a row has 33 vertices, so r = 1, s = 0 gives a = 33, b = 66, c = 67, d =
            // 34.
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
    // One or two leftover indices at the end are ignored. Writing the test as i + 2 < size avoids
    // the unsigned wrap that size - 2 would have on an empty list.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // One index out of range drops the whole triangle, so every index kept in indices_ refers
        // to an existing vertex.
        if (indices[i] >= vertices_.size() || indices[i + 1] >= vertices_.size() ||
            indices[i + 2] >= vertices_.size())
            continue;
        indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    if (!vertices_.empty()) {
        // Starts from a real vertex, not from zero, so a mesh far from the origin does not get
        // bounds stretched to reach it. Vertices that no triangle uses still count.
        boundsMin_ = boundsMax_ = vertices_.front().position;
        for (const auto& v : vertices_) {
            boundsMin_ = {std::min(boundsMin_.x, v.position.x), std::min(boundsMin_.y, v.position.y),
                          std::min(boundsMin_.z, v.position.z)};
            boundsMax_ = {std::max(boundsMax_.x, v.position.x), std::max(boundsMax_.y, v.position.y),
                          std::max(boundsMax_.z, v.position.z)};
        }
    }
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
    // Inclusive, giving 17 rings from pole to pole; latLongSurface relies on the first and last
    // being the poles.
    for (int i = 0; i <= rings; ++i)
        list.push_back({mathf::Pi * static_cast<float>(i) / rings, 0.0f});
    return latLongSurface(list, 32);
}

Mesh Mesh::capsule() {
    // Two hemispheres 1 apart; the band between their equators is the cylinder.
    const int half = 8;
    // The equator appears twice, at y offsets 0.5 and -0.5, with the same horizontal normals, so
    // the side shades smoothly into the caps. With radius 0.5 the capsule is 2 high.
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
    // Forward x right points up, so this 10 by 10 quad faces upwards.
    addQuad(vertices, indices, {}, Vec3::forward() * 10.0f, Vec3::right() * 10.0f);
    return Mesh(std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Mesh::loadObj(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot open file";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = path.string() + ": cannot read file";
        return nullptr;
    }
    // The path serves as the source name given to the parser.
    return parseObj(text.str(), path.string(), error);
}

std::shared_ptr<Mesh> Mesh::parseObj(std::string_view text, std::string_view sourceName, std::string& error) {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // On failure the partly filled lists are discarded.
    if (!ObjParser::parse(text, sourceName, vertices, indices, error)) return nullptr;
    return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

} // namespace engine
