/*
 * Checks an immediate-mode button by feeding raw mouse and touch input to a whole engine and
 * stepping its world frame by frame. Input goes in first, then frame() runs the step in which the
 * component draws its button and adds the result to a counter. The engine, its input and the
 * counter are shared by all cases of the table, so each case resets the counter and lets go of
 * what it pressed.
 */
#include "engine/ui/ScreenGui.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// One screen button at (100, 100) to (300, 200) that counts its clicks.
struct Clicker : Component, IScreenGui {
    int clicks = 0;
    // button returns whether it was pressed in this call, so adding it counts presses, and one
    // reported twice would show as 2.
    void onGui(ScreenGui& gui) override { clicks += gui.button({100, 100, 200, 100}, "Press"); }
};

struct ScreenGuiTest : ::testing::Test {
    Engine engine;
    // Taken from the engine, so it has to be declared after it: members are initialised in order
    // of declaration.
    Input& input = engine.get<Input>();
    Clicker* clicker = nullptr;

    ScreenGuiTest() {
        engine.log().setEcho(false);
        engine.get<ScreenGui>();
        clicker = engine.world().createObject("Panel")->addComponent<Clicker>();
    }
    // The step has to lie between beginFrame and endFrame, so that the GUI sees the presses and
    // releases handed in since the last frame.
    void frame() {
        input.beginFrame();
        engine.world().step(1.0f / 60);
        input.endFrame();
    }
};

// A button acts when the pointer that pressed it is let go over it, whether
// that pointer is the mouse or a finger, wherever the other one rests.
TEST_F(ScreenGuiTest, ReleaseOverTheButtonPressesItWithTheMouseOrAFinger) {
    const Vec2 inside{200, 150}, outside{600, 400};
    struct Case {
        const char* name;
        std::function<void(Input&)> press, release;
        int clicks;
    };
    const Case cases[] = {
        {"mouse", [&](Input& in) { in.pressMouseButton(0, inside); },
         [&](Input& in) { in.releaseMouseButton(0, inside); }, 1},
        {"mouse let go outside", [&](Input& in) { in.pressMouseButton(0, inside); },
         [&](Input& in) { in.releaseMouseButton(0, outside); }, 0},
        {"finger", [&](Input& in) { in.beginTouch(7, inside); }, [&](Input& in) { in.endTouch(7, inside); },
         1},
        {"finger lifted outside", [&](Input& in) { in.beginTouch(7, inside); },
         [&](Input& in) { in.endTouch(7, outside); }, 0},
        {"finger with the mouse resting elsewhere",
         [&](Input& in) {
             in.moveMouse(outside);
             in.beginTouch(7, inside);
         },
         [&](Input& in) { in.endTouch(7, inside); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicker->clicks = 0;
        c.press(input);
        frame();
        // A second frame with the pointer still down shows that holding does not count either.
        frame();
        EXPECT_EQ(0, clicker->clicks) << "nothing while held";
        c.release(input);
        frame();
        frame();
        // Extra frames after the release would reveal a click that is reported again: the expected
        // total stays at 1.
        frame();
        EXPECT_EQ(c.clicks, clicker->clicks);
    }
}

} // namespace
