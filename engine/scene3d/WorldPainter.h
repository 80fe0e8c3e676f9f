#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

#include <vector>

namespace engine {

class MeshRenderer;
class Renderer;
class World;

// Draws the 3D world from the drawing camera (Camera::drawing): clears to its clear
// colour, then draws every enabled MeshRenderer on an active object within its
// layer's cull distance. Opaque meshes first, then see-through ones far to near so
// they blend over what is behind them. Without a camera only the sky is cleared.
class WorldPainter {
public:
    static constexpr Color Sky{0.53f, 0.70f, 0.88f, 1};

    void draw(World& world, Renderer& renderer, Vec2 viewportPixels);

    // Meshes drawn by the last draw.
    int drawnCount() const { return drawn_; }

private:
    struct Translucent {
        MeshRenderer* renderer;
        float distance;
    };
    std::vector<Translucent> translucent_; // reused every frame
    int drawn_ = 0;
};

} // namespace engine
