/*
 * Checks that the debug overlay counts physics bodies and turns frame times and draw statistics
 * into text. The statistics are filled in by hand, so nothing has to be drawn.
 */
#include "engine/app/DebugOverlay.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DebugOverlayTest, CountsBodiesAndReportsTheFrame) {
    Engine engine;
    engine.log().setEcho(false);
    World& world = engine.world();
    GameObject* crate = world.createObject("Crate");
    crate->addComponent<BoxCollider>();
    crate->addComponent<Rigidbody>();
    world.createObject("Wall")->addComponent<BoxCollider>(); // a collider without a body
    world.step(world.time().fixedDeltaTime);
    EXPECT_EQ(DebugOverlay::bodyCount(world), 1);

    DebugOverlay overlay;
    // The first sample counts in full: 0.02 s reads as 20.00 ms, and 1 / 0.02 gives 50 fps.
    overlay.addFrameTime(0.02);
    RenderStats worldStats, frameStats;
    // The two counts differ so that swapped arguments would show in the text.
    worldStats.drawCalls = 7;
    frameStats.drawCalls = 12;
    frameStats.triangles = 3456;
    std::string text = overlay.text(worldStats, frameStats, DebugOverlay::bodyCount(world));
    for (const char* part :
         {"frame 20.00 ms (50 fps)", "draw calls 12 (world 7)", "triangles 3456", "physics bodies 1"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // Smoothed: one slow frame moves the number only part of the way.
    overlay.addFrameTime(0.12);
    // Without smoothing this would be 0.12 and a plain average would give 0.07; staying under 0.05
    // means the new sample weighs less than 0.3.
    EXPECT_GT(overlay.frameTime(), 0.02);
    EXPECT_LT(overlay.frameTime(), 0.05);
}

} // namespace
} // namespace engine
