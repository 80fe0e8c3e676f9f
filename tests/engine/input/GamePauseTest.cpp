/*
 * Runs a real engine through 0.1 s world steps and checks that holding the pause under named
 * reasons stops game time, holds game input and ducks the audio together. The effects must last
 * until the last reason is released, and then normal running must come back.
 */
#include "engine/input/GamePause.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(GamePauseTest, HoldsAreCountedPerReasonAndStopGameTimeWhateverTheTimeScale) {
    Engine engine;
    GamePause& pause = engine.get<GamePause>();
    World& world = engine.world();
    world.time().timeScale = 2;
    auto gameSecondsOfAStep = [&] {
        double before = world.time().time;
        world.step(0.1f);
        return world.time().time - before;
    };
    // Time scale 2 turns the 0.1 s step into 0.2 s of game time. The same figure is expected after
    // the last release, so pausing must not lose the scale.
    EXPECT_NEAR(gameSecondsOfAStep(), 0.2, 1e-6);

    pause.hold("pause menu");
    pause.hold("ad");
    EXPECT_EQ(gameSecondsOfAStep(), 0);
    EXPECT_TRUE(engine.get<Input>().gameInputHeld());
    EXPECT_FLOAT_EQ(engine.get<Audio>().duck(), GamePause::DuckLevel);
    // The ad closes over the open menu: the game stays paused by the menu.
    pause.release("ad");
    pause.release("ad"); // one release too many changes nothing
    pause.release("never held");
    EXPECT_TRUE(pause.heldBy("pause menu"));
    EXPECT_EQ(gameSecondsOfAStep(), 0);
    EXPECT_NEAR(world.time().unscaledDeltaTime, 0.1, 1e-6) << "real time goes on";

    pause.release("pause menu");
    EXPECT_FALSE(pause.paused());
    EXPECT_NEAR(gameSecondsOfAStep(), 0.2, 1e-6);
    EXPECT_FALSE(engine.get<Input>().gameInputHeld());
    EXPECT_FLOAT_EQ(engine.get<Audio>().duck(), 1);
}

} // namespace
} // namespace engine
