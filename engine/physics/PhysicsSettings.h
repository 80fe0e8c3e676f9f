#pragma once

#include "engine/math/Vec3.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Project-wide physics settings: gravity, the 32 layers with their names and
// which pairs of layers collide, and whether ray casts hit triggers.
struct PhysicsSettings {
    static constexpr int LayerCount = 32;
    static constexpr int DefaultLayer = 0;
    static constexpr int IgnoreRaycastLayer = 2;
    // Every layer but "Ignore Raycast".
    static constexpr int32_t DefaultRaycastLayers = ~(int32_t(1) << IgnoreRaycastLayer);
    static constexpr int32_t AllLayers = ~int32_t(0);

    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    std::array<std::string, LayerCount> layerNames = builtInLayerNames();
    // Bit j of collisionMasks[i] is set when layers i and j collide; kept symmetric.
    std::array<int32_t, LayerCount> collisionMasks = allCollide();

    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // The layer of a name, or -1.
    int nameToLayer(std::string_view name) const;
    // A mask of the named layers; unknown names add nothing.
    int32_t mask(const std::vector<std::string>& names) const;

    static std::array<std::string, LayerCount> builtInLayerNames();
    static std::array<int32_t, LayerCount> allCollide();
};

} // namespace engine
