#pragma once

#include "engine/render/Mesh.h"

namespace engine {

// The sky's dome of unit radius around the eye: rings by elevation, closest near the
// horizon where the sky's gradient bends most (see ShaderSources::SkyVertexShader).
class SkyDome {
public:
    static Mesh build();
};

} // namespace engine
