#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class TypeRegistry;
class World;

// The sun: light travelling along its object's forward (+z), the same everywhere,
// optionally casting shadows over the part of the world near the camera. The first
// enabled one on an active object lights the world.
class DirectionalLight : public Component {
public:
    Color color = Color::white();
    float intensity = 1;
    bool shadows = true;
    // Metres from the camera within which shadows are drawn.
    float shadowDistance = 40;
    // Texels along each side of the shadow map (64..4096).
    int shadowResolution = 1024;
    // 0: shadows do not darken; 1: a shadowed surface keeps only the ambient light.
    float shadowStrength = 0.85f;

    static DirectionalLight* active(const World& world);

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
