/*
 * Presses on-screen pedals through the event system and reads the result from the input axis, as a
 * game would. Two buttons push the same axis to 1 and -1, and the tests follow it through holding,
 * release elsewhere, hiding and an unknown axis name.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/AxisButton.h"

using namespace engine;
using uitest::UiFixture;

namespace {

// An accelerator and a brake pedal side by side on the "Vertical" axis.
struct AxisButtonTest : UiFixture {
    Input& input = engine.get<Input>();
    // Places a 200 by 200 box at y 100, so the accelerator spans x 100 to 300 and the brake 400 to
    // 600.
    AxisButton* pedal(const std::string& name, float x, float value) {
        auto* b = box(name, canvas, x, 100, 200, 200)->addComponent<AxisButton>();
        b->value = value;
        return b;
    }
    AxisButton* accelerator = pedal("Accelerate", 100, 1);
    AxisButton* brake = pedal("Brake", 400, -1);
};

TEST_F(AxisButtonTest, HoldingAPedalHoldsTheAxisLikeAKey) {
    world.step(1.0f / 60);
    events.pointerDown(0, {200, 200});
    EXPECT_TRUE(accelerator->held());
    EXPECT_FLOAT_EQ(1, input.axis("Vertical"));
    world.step(1.0f / 60);
    EXPECT_FLOAT_EQ(1, input.axis("Vertical")) << "held across frames";
    events.pointerUp(0, {900, 900});
    EXPECT_FLOAT_EQ(0, input.axis("Vertical")) << "let go away from the pedal";

    events.pointerDown(1, {500, 200});
    EXPECT_FLOAT_EQ(-1, input.axis("Vertical"));
    events.pointerUp(1, {500, 200});
    EXPECT_FLOAT_EQ(0, input.axis("Vertical"));
    EXPECT_FALSE(accelerator->held() || brake->held());
}

TEST_F(AxisButtonTest, APedalHiddenUnderTheFingerLetsGo) {
    world.step(1.0f / 60);
    events.pointerDown(0, {200, 200});
    ASSERT_FLOAT_EQ(1, input.axis("Vertical"));
    // Hiding the pedal has to release the axis at once, with no frame in between, and the late
    // finger-up must change nothing.
    accelerator->gameObject().setActive(false);
    EXPECT_FLOAT_EQ(0, input.axis("Vertical"));
    EXPECT_FALSE(accelerator->held());
    events.pointerUp(0, {200, 200});
    EXPECT_FLOAT_EQ(0, input.axis("Vertical"));
}

TEST_F(AxisButtonTest, AnUnknownAxisIsReportedAndHoldsNothing) {
    // The name is changed before the first step, and the press is then logged with the object's
    // path instead of being held.
    accelerator->axis = "Throttle";
    world.step(1.0f / 60);
    events.pointerDown(0, {200, 200});
    EXPECT_FALSE(accelerator->held());
    EXPECT_TRUE(engine.log().contains("AxisButton on /Canvas/Accelerate: no input axis \"Throttle\""));
    events.pointerUp(0, {200, 200});
    EXPECT_FLOAT_EQ(0, input.axis("Vertical"));
}

} // namespace
