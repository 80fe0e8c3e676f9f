#include "engine/app/DebugOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

#include <cstdio>

namespace engine {

namespace {
constexpr Color ShapeColor{0.2f, 1.0f, 0.3f, 1};
constexpr float PanelFont = 16;
} // namespace

void DebugOverlay::addFrameTime(double seconds) {
    smoothed_ = smoothed_ <= 0 ? seconds : smoothed_ * 0.9 + seconds * 0.1;
}

void DebugOverlay::collectShapes(const World& world, std::vector<Vec3>& lines) {
    for (BoxCollider* box : world.findAll<BoxCollider>()) {
        if (!box->enabled()) continue;
        Mat4 m = box->transform().localToWorldMatrix();
        Vec3 h = box->size * 0.5f;
        Vec3 corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = m.transformPoint(box->center +
                                          Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
        // Corners differing in one bit share an edge.
        for (int i = 0; i < 8; ++i)
            for (int bit : {1, 2, 4})
                if (!(i & bit)) lines.insert(lines.end(), {corners[i], corners[i | bit]});
    }
}

int DebugOverlay::bodyCount(const World& world) {
    return static_cast<int>(world.findAll<Rigidbody>().size());
}

std::string DebugOverlay::text(const RenderStats& world, const RenderStats& frame, int bodies) const {
    char buffer[256];
    double ms = smoothed_ * 1000;
    std::snprintf(buffer, sizeof buffer,
                  "frame %.2f ms (%.0f fps)\ndraw calls %d (world %d)\ntriangles %ld\nphysics bodies %d", ms,
                  ms > 0 ? 1000 / ms : 0.0, frame.drawCalls, world.drawCalls, frame.triangles, bodies);
    return buffer;
}

void DebugOverlay::drawShapes(Renderer& renderer, const World& world) {
    lines_.clear();
    collectShapes(world, lines_);
    renderer.drawLines(lines_, ShapeColor);
}

void DebugOverlay::drawPanel(Renderer& renderer, const World& world, const RenderStats& worldStats,
                             Vec2 screen) {
    (void)screen;
    renderer.endFrame(); // the UI's own quads count in the frame's stats
    std::string body = text(worldStats, renderer.stats(), bodyCount(world));
    Vec2 size = renderer.measureText(body, PanelFont);
    renderer.beginUi();
    renderer.fillRect({8, 8, size.x + 16, size.y + 12}, {0, 0, 0, 0.6f});
    renderer.drawText({16, 14, size.x + 4, size.y + 4}, body, PanelFont, Color::white(), {}, false);
}

} // namespace engine
