#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class TypeRegistry;

// A lamp: light from its object's position in every direction, fading to nothing at
// `range` metres. It lights the world while it is enabled on an active object, so
// switching the lamp's object off darkens its room. Worked out at the vertices of the
// meshes it reaches (cheap on any renderer); it throws no shadow. Of several lamps the
// nearest to the camera light the frame (see SceneLighting::MaxLamps).
class PointLight : public Component {
public:
    Color color = Color::white();
    float intensity = 1;
    float range = 5;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
