/*
 * Keeps a smoothed frame time and draws the debug view in two steps: wireframes while the world's
 * camera is set, then a text panel over the UI. FrameLoop::draw copies the renderer's stats before
 * drawShapes runs, so the panel's world figure leaves out the overlay's own lines. The point and
 * edge vectors are members, emptied and refilled on each call so that their capacity carries over
 * between frames.
 */
#include "engine/app/DebugOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationWorld.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
constexpr float PanelFont = 16;
} // namespace

void DebugOverlay::addFrameTime(double seconds) {
    // Each new interval weighs a tenth: at 16 ms, one 36 ms frame moves the value to 18 ms. Zero
    // stands for no sample yet, so the first interval is taken whole.
    smoothed_ = smoothed_ <= 0 ? seconds : smoothed_ * 0.9 + seconds * 0.1;
}

int DebugOverlay::bodyCount(World& world) {
    return static_cast<int>(world.engine().get<PhysicsWorld>().bodyCount());
}

std::string DebugOverlay::text(const RenderStats& world, const RenderStats& frame, int bodies) const {
    char buffer[256];
    double ms = smoothed_ * 1000;
    std::snprintf(buffer, sizeof buffer,
                  "frame %.2f ms (%.0f fps)\ndraw calls %d (world %d)\ntriangles %ld\nphysics bodies %d", ms,
                  ms > 0 ? 1000 / ms : 0.0, frame.drawCalls, world.drawCalls, frame.triangles, bodies);
    return buffer;
}

void DebugOverlay::drawShapes(Renderer& renderer, World& world) {
    segments_.clear();
    world.engine().get<PhysicsWorld>().debugLines(segments_);
    // The colour entries stay and only their points go, so a colour missing this frame is passed
    // on with an empty list.
    for (auto& [color, points] : byColor_)
        points.clear();
    for (const DebugLine& line : segments_) {
        auto it = std::find_if(byColor_.begin(), byColor_.end(),
                               [&](const auto& entry) { return entry.first == line.color; });
        if (it == byColor_.end()) it = byColor_.insert(byColor_.end(), {line.color, {}});
        it->second.insert(it->second.end(), {line.from, line.to});
    }
    for (const auto& [color, points] : byColor_)
        renderer.drawLines(points, color);
    // The walkable surface, lifted a little so the floor does not hide it.
    NavigationWorld* nav = world.engine().find<NavigationWorld>();
    if (!nav || !nav->mesh().built()) return;
    navTriangles_.clear();
    navEdges_.clear();
    nav->mesh().collectTriangles(navTriangles_);
    const Vec3 lift{0, 0.05f, 0};
    for (size_t i = 0; i + 2 < navTriangles_.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
            navEdges_.push_back(navTriangles_[i + k] + lift);
            // For k = 2 the index wraps to 0, which closes the triangle.
            navEdges_.push_back(navTriangles_[i + (k + 1) % 3] + lift);
        }
    renderer.drawLines(navEdges_, {0.1f, 0.8f, 0.9f, 1});
}

void DebugOverlay::drawPanel(Renderer& renderer, World& world, const RenderStats& worldStats) {
    renderer.endFrame(); // the UI's own quads count in the frame's stats
    std::string body = text(worldStats, renderer.stats(), bodyCount(world));
    Vec2 size = renderer.measureText(body, PanelFont);
    renderer.beginUi();
    renderer.fillRect({8, 8, size.x + 16, size.y + 12}, {0, 0, 0, 0.6f});
    renderer.drawText({16, 14, size.x + 4, size.y + 4}, body, PanelFont, Color::white(), {}, false);
}

} // namespace engine
