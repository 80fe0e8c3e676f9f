/*
 * Binds small functions to named frame slots, steps the world and compares the order in which they
 * ran. The slot decides when work runs, the time of binding does not, and resetting a Binding
 * takes its work out again. The tests also let slots throw, and make or drop bindings in the
 * middle of a run.
 */
#include "engine/core/FrameSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

struct FrameSystemsTest : ::testing::Test {
    FrameSystemsTest() { engine.log().setEcho(false); }
    bool logged(std::string_view part) {
        for (const LogLine& line : engine.log().lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    Engine engine;
    // Refers into engine, so it has to be declared after it.
    World& world = engine.world();
    std::vector<std::string> ran;
};

TEST_F(FrameSystemsTest, SlotsRunInTheirDeclaredOrderWhateverTheOrderOfBinding) {
    FrameSystems& systems = world.systems();
    EXPECT_EQ(systems.order(FramePhase::FrameEnd),
              (std::vector<std::string>{"http", "screen-gui", "device", "ad-networks", "ad-stage"}));
    // Bound last-first, as facilities made in the opposite order would.
    auto stage = systems.bind("ad-stage", [&](float) { ran.push_back("ad-stage"); });
    auto gui = systems.bind("screen-gui", [&](float) { ran.push_back("screen-gui"); });
    auto http = systems.bind("http", [&](float) { ran.push_back("http"); });
    auto animation = systems.bind("animation", [&](float) { ran.push_back("animation"); });
    auto physics = systems.bind("physics", [&](float) { ran.push_back("physics"); });
    // With the fixed step as long as the frame, one step of the world runs physics exactly once.
    world.time().fixedDeltaTime = 0.02f;
    world.step(0.02f);
    // The unbound slots "device" and "ad-networks" are simply passed over.
    EXPECT_EQ(ran, (std::vector<std::string>{"physics", "animation", "http", "screen-gui", "ad-stage"}));
    EXPECT_THROW((void)systems.bind("no-such-system", [](float) {}), std::logic_error);
}

TEST_F(FrameSystemsTest, AFailingSystemIsLoggedByNameAndTheFrameGoesOn) {
    FrameSystems& systems = world.systems();
    auto stage = systems.bind("ad-stage", [&](float) {
        ran.push_back("ad-stage");
        throw std::runtime_error("the test panel's button broke");
    });
    // An int carries no message, so the log line can give only the slot's name.
    auto gui = systems.bind("screen-gui", [&](float) { throw 42; });
    auto device = systems.bind("device", [&](float) { ran.push_back("device"); });
    EXPECT_NO_THROW(world.step(0.016f));
    EXPECT_NO_THROW(world.step(0.016f));
    // "screen-gui" throws before "device" gets its turn, and both failing slots stay bound for the
    // second frame.
    EXPECT_EQ(ran, (std::vector<std::string>{"device", "ad-stage", "device", "ad-stage"}));
    EXPECT_TRUE(logged("the frame system \"ad-stage\" failed: the test panel's button broke"));
    EXPECT_TRUE(logged("the frame system \"screen-gui\" failed"));
}

TEST_F(FrameSystemsTest, BindingsComeAndGoDuringARunAndOutliveTheWorld) {
    FrameSystems& systems = world.systems();
    FrameSystems::Binding later;
    // Declared ahead of the bind call so that the function can reach its own binding by reference.
    FrameSystems::Binding self;
    self = systems.bind("http", [&](float) {
        ran.push_back("http");
        self.reset(); // a facility that goes while its own work runs
        later = systems.bind("device", [&](float) { ran.push_back("device"); });
    });
    world.step(0.016f);
    world.step(0.016f);
    // "http" unbinds itself in the first frame. "device" comes later in the order, so it already
    // runs in the frame that binds it, and again in the next.
    EXPECT_EQ(ran, (std::vector<std::string>{"http", "device", "device"}));
    later.reset();
    world.step(0.016f);
    EXPECT_EQ(ran.size(), 3u);

    auto gone = std::make_unique<Engine>();
    gone->log().setEcho(false);
    FrameSystems::Binding outliving = gone->world().systems().bind("ad-stage", [](float) {});
    gone.reset();
    outliving.reset(); // the world went first: unbinding is a no-op
}

} // namespace
} // namespace engine
