/*
 * Keeps a table of which layers collide and turns layer names into indices and bit masks. Pairs
 * start out colliding, and changing one writes the rows of both layers, so a lookup needs to read
 * just one row.
 */
#include "engine/physics/PhysicsSettings.h"

namespace engine {

std::array<std::string, PhysicsSettings::LayerCount> PhysicsSettings::builtInLayerNames() {
    std::array<std::string, LayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[IgnoreRaycastLayer] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<int32_t, PhysicsSettings::LayerCount> PhysicsSettings::allCollide() {
    std::array<int32_t, LayerCount> masks;
    masks.fill(AllLayers);
    return masks;
}

void PhysicsSettings::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= LayerCount || b >= LayerCount) return;
    // The shift is unsigned because layer 31 lands on the sign bit of int32_t.
    auto bit = [](int layer) { return static_cast<int32_t>(1u << layer); };
    if (collide) {
        collisionMasks[a] |= bit(b);
        collisionMasks[b] |= bit(a);
    } else {
        collisionMasks[a] &= ~bit(b);
        collisionMasks[b] &= ~bit(a);
    }
}

bool PhysicsSettings::layersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= LayerCount || b >= LayerCount) return false;
    return (collisionMasks[a] >> b) & 1;
}

int PhysicsSettings::nameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so with the built-in names an empty name would otherwise
    // match layer 3.
    if (name.empty()) return -1;
    for (int i = 0; i < LayerCount; ++i)
        if (layerNames[i] == name) return i;
    return -1;
}

int32_t PhysicsSettings::mask(const std::vector<std::string>& names) const {
    int32_t m = 0;
    for (const std::string& n : names)
        if (int layer = nameToLayer(n); layer >= 0) m |= static_cast<int32_t>(1u << layer);
    return m;
}

} // namespace engine
