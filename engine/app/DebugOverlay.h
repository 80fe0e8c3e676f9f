#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace engine {

class World;

// The F3 overlay of the window: frame time, draw calls, triangles and physics bodies in
// a corner, and every physics shape drawn as a wireframe over the world (in the
// physics world's colours).
class DebugOverlay {
public:
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    void toggle() { visible_ = !visible_; }

    // Feeds the frame interval, smoothed so the number can be read.
    void addFrameTime(double seconds);
    double frameTime() const { return smoothed_; }

    static int bodyCount(World& world);
    // The panel's text for the stats of the world pass and of the whole frame.
    std::string text(const RenderStats& world, const RenderStats& frame, int bodies) const;

    // Wireframes: after the world is drawn, with its camera still set.
    void drawShapes(Renderer& renderer, World& world);
    // The panel: after the UI, so it is on top.
    void drawPanel(Renderer& renderer, World& world, const RenderStats& worldStats);

private:
    bool visible_ = false;
    double smoothed_ = 0;
    // Reused every frame: the physics world's segments, and their points by colour.
    std::vector<DebugLine> segments_;
    std::vector<std::pair<Color, std::vector<Vec3>>> byColor_;
    // The navigation mesh's triangles, then their edges as line pairs.
    std::vector<Vec3> navTriangles_, navEdges_;
};

} // namespace engine
