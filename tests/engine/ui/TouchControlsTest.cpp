#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/MobileOnly.h"
#include "engine/ui/TouchButton.h"
#include "tests/engine/ui/UiFixture.h"

#include <cstdint>

namespace uitest {
namespace {

using engine::Vec2;

// A stick 300 units wide with its centre at (250, 850) and a knob travelling
// 100 units, and a Jump button at (1600, 800), on a canvas drawn one pixel per unit.
struct TouchControls : UiFixture {
    engine::Input& input = engine.get<engine::Input>();
    engine::Joystick* stick = nullptr;
    engine::RectTransform* knob = nullptr;
    engine::TouchButton* jump = nullptr;
    static constexpr Vec2 Centre{250, 850};

    void SetUp() override {
        engine::GameObject* pad = box("Pad", canvas, 100, 700, 300, 300);
        engine::GameObject* knobObject = box("Knob", pad, 100, 100, 100, 100);
        knobObject->getComponent<engine::Image>()->raycastTarget = false;
        knob = knobObject->getComponent<engine::RectTransform>();
        stick = pad->addComponent<engine::Joystick>();
        stick->handle = knob;
        stick->radius = 100;
        jump = box("Jump", canvas, 1600, 800, 200, 200)->addComponent<engine::TouchButton>();
        frame();
    }
    // One frame as the frame loop runs it, the window's events having come in before.
    void frame() {
        input.beginFrame();
        world.step(1.0f / 60);
        input.endFrame();
    }
    // A finger as the window reports it: the UI sees it first, then the input.
    void down(std::int64_t finger, Vec2 at) {
        events.pointerDown(finger, at);
        input.beginTouch(finger, at);
    }
    void move(std::int64_t finger, Vec2 at) {
        events.pointerMove(finger, at);
        input.moveTouch(finger, at);
    }
    void up(std::int64_t finger, Vec2 at) {
        events.pointerUp(finger, at);
        input.endTouch(finger, at);
    }
};

TEST_F(TouchControls, TheStickFollowsTheFingerWithinItsRadius) {
    struct Case {
        Vec2 offset;   // of the finger from the centre, screen pixels (y down)
        float h, v;    // the axes it gives (up positive)
        Vec2 knobAt;   // the knob's anchored position
        bool onThePad; // a press can start there
    } cases[] = {
        {{0, -50}, 0, 0.5f, {0, -50}, true},
        {{100, 0}, 1, 0, {100, 0}, true},
        // Beyond the rim the knob stops at the rim, in the finger's direction.
        {{-120, 160}, -0.6f, -0.8f, {-60, 80}, false},
        {{140, 0}, 1, 0, {100, 0}, true},
        // Inside the dead zone the stick reads 0 though the knob moves.
        {{5, 0}, 0, 0, {5, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        // Pressing at the centre and dragging out, and pressing at the spot itself, agree.
        down(1, Centre);
        frame();
        move(1, Centre + c.offset);
        frame();
        EXPECT_NEAR(input.axis("Horizontal"), c.h, 1e-4f);
        EXPECT_NEAR(input.axis("Vertical"), c.v, 1e-4f);
        EXPECT_NEAR(knob->anchoredPosition.x, c.knobAt.x, 1e-3f);
        EXPECT_NEAR(knob->anchoredPosition.y, c.knobAt.y, 1e-3f);
        up(1, Centre + c.offset);
        frame();
        EXPECT_EQ(input.axis("Horizontal"), 0);
        EXPECT_EQ(input.axis("Vertical"), 0);
        EXPECT_EQ(knob->anchoredPosition.x, 0);
        EXPECT_EQ(knob->anchoredPosition.y, 0);

        if (!c.onThePad) continue;
        down(2, Centre + c.offset);
        frame();
        EXPECT_NEAR(input.axis("Horizontal"), c.h, 1e-4f);
        EXPECT_NEAR(input.axis("Vertical"), c.v, 1e-4f);
        up(2, Centre + c.offset);
        frame();
    }
}

TEST_F(TouchControls, AnIdleStickLeavesTheAxesToTheKeys) {
    input.pressKey("d");
    frame();
    frame();
    EXPECT_EQ(input.axis("Horizontal"), 1);
    // While held, the stick adds its value to the keys'.
    down(1, Centre + Vec2{-50, 0});
    frame();
    EXPECT_NEAR(input.axis("Horizontal"), 0.5f, 1e-4f);
    up(1, Centre);
    frame();
    EXPECT_EQ(input.axis("Horizontal"), 1);
}

TEST_F(TouchControls, AFingerTakenAwayLetsTheStickAndTheButtonGo) {
    down(1, Centre + Vec2{0, -100});
    down(2, {1700, 900});
    frame();
    ASSERT_NEAR(input.axis("Vertical"), 1, 1e-4f);
    ASSERT_TRUE(input.button("Jump"));
    // Focus left the window: the touches are cancelled and no up reaches the UI.
    input.releaseAll();
    frame();
    frame();
    EXPECT_EQ(input.axis("Vertical"), 0);
    EXPECT_FALSE(input.button("Jump"));
    EXPECT_FALSE(stick->held());
    EXPECT_FALSE(jump->held());
}

TEST_F(TouchControls, FingersOnTheControlsDoNotTurnTheMouseAxes) {
    struct Case {
        const char* name;
        Vec2 from;
        bool turns;
    } cases[] = {
        {"on the stick", Centre, false},
        {"on the button", {1700, 900}, false},
        {"on the open screen", {900, 400}, true},
    };
    std::int64_t finger = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        down(finger, c.from);
        frame();
        move(finger, c.from + Vec2{20, 0});
        EXPECT_EQ(input.axis("Mouse X") > 0, c.turns);
        frame();
        up(finger, c.from + Vec2{20, 0});
        frame();
        frame();
        ++finger;
    }
}

TEST_F(TouchControls, TheButtonHoldsItsInputButtonWhilePressed) {
    down(3, {1700, 900});
    ASSERT_TRUE(jump->held());
    // Down in the frame that follows the press, as for a key.
    input.beginFrame();
    EXPECT_TRUE(input.buttonDown("Jump"));
    input.endFrame();
    input.beginFrame();
    EXPECT_TRUE(input.button("Jump"));
    EXPECT_FALSE(input.buttonDown("Jump"));
    input.endFrame();
    up(3, {1700, 900});
    input.beginFrame();
    EXPECT_TRUE(input.buttonUp("Jump"));
    input.endFrame();

    // Hidden while held (the vehicle controls replacing the on-foot set): let go.
    down(4, {1700, 900});
    frame();
    jump->gameObject().setActive(false);
    frame();
    EXPECT_FALSE(input.button("Jump"));
    EXPECT_FALSE(jump->held());
}

TEST_F(TouchControls, AButtonWithoutItsInputButtonSaysSo) {
    jump->buttonName = "Fly";
    down(1, {1700, 900});
    frame();
    EXPECT_FALSE(jump->held());
    bool said = false;
    for (auto& line : engine.log().lines())
        said = said || line.text.find("no input button \"Fly\"") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(TouchControls, OnScreenControlsShowOnlyInMobileMode) {
    // On-screen controls show on a phone only; a line naming the keys (Desktop) the other way round.
    for (bool desktopOnly : {false, true})
        for (bool mobile : {false, true}) {
            SCOPED_TRACE(std::string(mobile ? "mobile" : "desktop") +
                         (desktopOnly ? ", desktop-only branch" : ""));
            input.setMobile(mobile);
            engine::GameObject* pad = box("Hidden Pad", canvas, 600, 100, 200, 200);
            pad->addComponent<engine::MobileOnly>()->Desktop = desktopOnly;
            frame();
            bool shown = desktopOnly ? !mobile : mobile;
            auto* group = pad->getComponent<engine::CanvasGroup>();
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->alpha, shown ? 1 : 0);
            // Hidden, the branch lets the pointer through to what lies behind.
            EXPECT_EQ(events.raycast({700, 200}) == pad, shown);
            world.destroyImmediate(pad);
        }
}

TEST_F(TouchControls, InMobileModeTheMousePlaysTheStickAsAFinger) {
    input.setMobile(true);
    // The window's order: the UI sees the button first, then the input.
    events.pointerDown(-1, Centre);
    input.pressMouseButton(0, Centre);
    frame();
    events.pointerMove(-1, Centre + Vec2{60, 0});
    input.moveMouse(Centre + Vec2{60, 0});
    EXPECT_EQ(input.axis("Mouse X"), 0) << "the drag steers; it does not turn the camera";
    frame();
    EXPECT_NEAR(input.axis("Horizontal"), 0.6f, 1e-4f);
    events.pointerUp(-1, Centre + Vec2{60, 0});
    input.releaseMouseButton(0, Centre + Vec2{60, 0});
    frame();
    EXPECT_EQ(input.axis("Horizontal"), 0);
}

} // namespace
} // namespace uitest
