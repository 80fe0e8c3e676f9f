#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class TypeRegistry;
class World;

// What surrounds a scene: the sky gradient drawn behind everything, the hemisphere
// ambient light (from the sky above and the ground below) and distance fog. The first
// enabled one on an active object applies; without one the camera's clear colour
// shows and a flat grey ambient lights the world.
class SceneEnvironment : public Component {
public:
    bool sky = true;
    Color skyZenithColor{0.25f, 0.47f, 0.80f, 1};
    Color skyHorizonColor{0.75f, 0.86f, 0.95f, 1};
    Color skyGroundColor{0.45f, 0.48f, 0.44f, 1}; // below the horizon
    Color ambientSkyColor{0.42f, 0.46f, 0.52f, 1};
    Color ambientGroundColor{0.30f, 0.27f, 0.24f, 1};
    bool fog = false;
    Color fogColor{0.75f, 0.86f, 0.95f, 1};
    float fogStart = 30; // metres from the camera: fog begins...
    float fogEnd = 150;  // ...and hides everything here

    static SceneEnvironment* active(const World& world);

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
