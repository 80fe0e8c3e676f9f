#pragma once

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace engine {

class World;

// The F3 overlay of the window: frame time, draw calls, triangles and physics bodies in
// a corner, and every collider drawn as a wireframe over the world.
class DebugOverlay {
public:
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    void toggle() { visible_ = !visible_; }

    // Feeds the frame interval, smoothed so the number can be read.
    void addFrameTime(double seconds);
    double frameTime() const { return smoothed_; }

    // The colliders' outlines as line segments (pairs of points), in world space.
    static void collectShapes(const World& world, std::vector<Vec3>& lines);
    static int bodyCount(const World& world);
    // The panel's text for the stats of the world pass and of the whole frame.
    std::string text(const RenderStats& world, const RenderStats& frame, int bodies) const;

    // Wireframes: after the world is drawn, with its camera still set.
    void drawShapes(Renderer& renderer, const World& world);
    // The panel: after the UI, so it is on top.
    void drawPanel(Renderer& renderer, const World& world, const RenderStats& worldStats, Vec2 screen);

private:
    bool visible_ = false;
    double smoothed_ = 0;
    std::vector<Vec3> lines_; // reused every frame
};

} // namespace engine
