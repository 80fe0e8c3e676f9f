/*
 * Checks how driver input becomes pedal values, without physics or a car. One test feeds stored
 * values, control and speed to the conversion into applied pedals; the other runs input frames and
 * reads the axes into the stored values. The second test keeps one object through its frames,
 * since what an earlier read took from a held key is let go in a later one.
 */
#include "engine/vehicles/DrivingInput.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(DrivingInputTest, WhatAStepApplies) {
    struct Case {
        const char* name;
        bool control;
        float throttle, steering, brake, speed;
        DrivingInput::Pedals expected;
    };
    // Throttle against the rolling direction turns into brake: -0.8 at speed 3 gives throttle 0
    // and brake 0.8, and 1 at speed -2 outdoes the pedal's 0.2. At 0.4 the car counts as slow
    // enough to reverse.
    const Case cases[] = {
        {"no control: full brake, nothing else", false, 1, 1, 0, 5, {0, 0, 1}},
        {"driving on", true, 0.5f, -0.25f, 0, 5, {0.5f, -0.25f, 0}},
        {"out of range is clamped", true, 3, -2, 7, 0, {1, -1, 1}},
        {"reverse while rolling forward brakes", true, -0.8f, 0, 0, 3, {0, 0, 0.8f}},
        {"forward while rolling back brakes", true, 1, 0, 0.2f, -2, {0, 0, 1}},
        {"reverse from a crawl drives back", true, -1, 0, 0, 0.4f, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrivingInput in;
        in.throttle = c.throttle;
        in.steering = c.steering;
        in.brake = c.brake;
        DrivingInput::Pedals p = in.pedals(c.control, c.speed);
        EXPECT_FLOAT_EQ(c.expected.throttle, p.throttle);
        EXPECT_FLOAT_EQ(c.expected.steering, p.steering);
        EXPECT_FLOAT_EQ(c.expected.brake, p.brake);
    }
}

TEST(DrivingInputTest, TheAxesDriveWhileUnderControlAndLetGoWithout) {
    Engine engine;
    engine.log().setEcho(false);
    Input& input = engine.get<Input>();
    DrivingInput in;
    in.throttle = 0.3f; // set by a script: the idle axes leave it alone
    in.read(engine, true);
    EXPECT_FLOAT_EQ(0.3f, in.throttle);

    input.setAxis("Vertical", 1);
    input.setAxis("Horizontal", -1);
    input.pressKey("space");
    input.beginFrame();
    in.read(engine, true);
    EXPECT_FLOAT_EQ(1, in.throttle);
    EXPECT_FLOAT_EQ(-1, in.steering);
    EXPECT_FLOAT_EQ(1, in.brake);

    // Released keys let go at once, and losing control lets go of what they held.
    input.setAxis("Horizontal", 0);
    input.releaseKey("space");
    input.endFrame();
    input.beginFrame();
    in.read(engine, true);
    EXPECT_FLOAT_EQ(1, in.throttle);
    EXPECT_FLOAT_EQ(0, in.steering);
    EXPECT_FLOAT_EQ(0, in.brake);
    // Vertical is still held at 1 here, so only the loss of control can bring the throttle to 0.
    in.read(engine, false);
    EXPECT_FLOAT_EQ(0, in.throttle);
}

} // namespace
