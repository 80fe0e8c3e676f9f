#include "engine/app/DebugOverlay.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

TEST(DebugOverlayTest, OutlinesCollidersAndCountsBodies) {
    Engine engine;
    World& world = engine.world();
    GameObject* crate = world.createObject("Crate");
    crate->transform().setPosition({10, 0, 0});
    crate->transform().setLocalScale({2, 2, 2});
    auto* box = crate->addComponent<BoxCollider>();
    box->center = {0, 1, 0};
    box->size = {1, 2, 3};
    crate->addComponent<Rigidbody>();
    GameObject* off = world.createObject("Off");
    off->addComponent<BoxCollider>()->setEnabled(false);

    std::vector<Vec3> lines;
    DebugOverlay::collectShapes(world, lines);
    ASSERT_EQ(lines.size(), 24u) << "twelve edges of the one enabled box";
    // The box spans x 9..11, y 0..4, z -3..3 in the world.
    for (Vec3 p : lines) {
        EXPECT_TRUE(std::fabs(std::fabs(p.x - 10) - 1) < 1e-4f) << p.x;
        EXPECT_TRUE(std::fabs(p.y) < 1e-4f || std::fabs(p.y - 4) < 1e-4f) << p.y;
        EXPECT_TRUE(std::fabs(std::fabs(p.z) - 3) < 1e-4f) << p.z;
    }
    for (size_t i = 0; i < lines.size(); i += 2) {
        float length = (lines[i + 1] - lines[i]).length();
        EXPECT_TRUE(std::fabs(length - 2) < 1e-4f || std::fabs(length - 4) < 1e-4f ||
                    std::fabs(length - 6) < 1e-4f)
            << "edge " << i / 2 << " is " << length;
    }
    EXPECT_EQ(DebugOverlay::bodyCount(world), 1);

    DebugOverlay overlay;
    overlay.addFrameTime(0.02);
    RenderStats worldStats, frameStats;
    worldStats.drawCalls = 7;
    frameStats.drawCalls = 12;
    frameStats.triangles = 3456;
    std::string text = overlay.text(worldStats, frameStats, 1);
    for (const char* part :
         {"frame 20.00 ms (50 fps)", "draw calls 12 (world 7)", "triangles 3456", "physics bodies 1"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

} // namespace
} // namespace engine
