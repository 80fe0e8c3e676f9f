#include "engine/render/SkyDome.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace engine {

namespace {

// Rings of the sky dome by elevation in degrees: close together near the horizon,
// where the gradient bends most. The gradient reaches the ground colour at about -7
// degrees; below the lowest ring the frame keeps its clear colour, which the world
// painter sets to that ground colour, so those pixels cost no drawing.
constexpr float SkyRings[] = {-10, -6, -3, -1, 0, 1, 3, 6, 10, 16, 24, 35, 50, 70, 90};
constexpr int SkySegments = 24;

} // namespace

Mesh SkyDome::build() {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    constexpr int rings = static_cast<int>(std::size(SkyRings));
    for (float elevation : SkyRings)
        for (int s = 0; s <= SkySegments; ++s) {
            float e = elevation * 3.14159265f / 180,
                  a = 2 * 3.14159265f * static_cast<float>(s) / SkySegments;
            MeshVertex v;
            v.position = {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)};
            vertices.push_back(v);
        }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < SkySegments; ++s) {
            auto a = static_cast<std::uint32_t>(r * (SkySegments + 1) + s), b = a + SkySegments + 1;
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return Mesh(std::move(vertices), std::move(indices));
}

} // namespace engine
