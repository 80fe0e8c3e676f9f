#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

#include <array>

namespace engine {

// How the world is lit and what surrounds it, handed to the renderer once a frame.
// The defaults light like a plain grey room under a white light from above.
struct SceneLighting {
    // The sun: a directional light travelling along `sunDirection`.
    Vec3 sunDirection = Vec3{0.3f, -1.0f, 0.5f}.normalized();
    Color sunColor{0.65f, 0.65f, 0.65f, 1}; // already multiplied by the intensity
    bool shadows = false;
    float shadowDistance = 40;   // metres from the camera that receive shadows
    int shadowResolution = 1024; // texels along each side of the shadow map
    float shadowStrength = 1;    // 0: shadows do not darken, 1: only ambient light is left

    // Hemisphere ambient: surfaces facing up get `ambientSky`, facing down `ambientGround`.
    Color ambientSky{0.35f, 0.35f, 0.35f, 1};
    Color ambientGround{0.35f, 0.35f, 0.35f, 1};

    // Sky gradient drawn behind everything: ground below the horizon, horizon, zenith.
    bool sky = false;
    Color skyZenith{0.25f, 0.47f, 0.80f, 1};
    Color skyHorizon{0.75f, 0.86f, 0.95f, 1};
    Color skyGround{0.45f, 0.48f, 0.44f, 1};

    // Lamps: point lights fading to nothing at their range, lighting the vertices of the
    // meshes they reach (colour already multiplied by the intensity).
    struct Lamp {
        Vec3 position;
        Color color = Color::white();
        float range = 5;
    };
    static constexpr int MaxLamps = 4;
    std::array<Lamp, MaxLamps> lamps{};
    int lampCount = 0;

    // Linear distance fog from fogStart (clear) to fogEnd (all fog colour).
    bool fog = false;
    Color fogColor{0.75f, 0.86f, 0.95f, 1};
    float fogStart = 30;
    float fogEnd = 150;
};

} // namespace engine
