/*
 * Feeds made-up window events and direct calls into the engine's Input and checks what a game
 * would read back. Most tests hand in events first, then run a frame whose callback reads the
 * result between beginFrame and endFrame. State carries over from one frame to the next within a
 * test, so the order of events and frames is part of what is checked. Edges, drags and typed text
 * have to last one frame, while held keys, set axis values and fingers that stay down persist.
 */
#include "engine/input/Input.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// The repeat flag marks the keyboard's auto-repeat of a key that is already down. Such an event
// still edits typed text but must not count as a new press.
WindowEvent keyDown(std::string key, bool repeat = false) {
    WindowEvent e;
    e.type = WindowEvent::Type::KeyDown;
    e.key = std::move(key);
    e.repeat = repeat;
    return e;
}

WindowEvent keyUp(std::string key) {
    WindowEvent e;
    e.type = WindowEvent::Type::KeyUp;
    e.key = std::move(key);
    return e;
}

// Only the position is filled in, not a distance, so a drag has to be worked out from the
// positions of successive events.
WindowEvent mouse(WindowEvent::Type type, Vec2 position, int button = 0) {
    WindowEvent e;
    e.type = type;
    e.position = position;
    e.button = button;
    return e;
}

// The id ties the down, move and up events of one finger together while other fingers are on the
// screen.
WindowEvent finger(WindowEvent::Type type, std::int64_t id, Vec2 position) {
    WindowEvent e;
    e.type = type;
    e.fingerId = id;
    e.position = position;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    // Some tests provoke warnings on purpose. Turning off the echo keeps them out of the test
    // output, while the log can still be asked how often a line was written.
    InputTest() { engine.log().setEcho(false); }

    // Runs one frame's bookkeeping around `during`, which reads the input as components do.
    void frame(const std::function<void()>& during = {}) {
        // Reads belong between these two calls: a press handed in beforehand shows its down edge
        // in this frame only, so a check made a frame later would miss it.
        input.beginFrame();
        if (during) during();
        input.endFrame();
    }

    // Must stay above input: members are initialised in order of declaration, and the reference
    // below is taken from this engine.
    Engine engine;
    Input& input = engine.get<Input>();
};

// What one control reports in a frame.
struct Edge {
    bool held, down, up;
    bool operator==(const Edge&) const = default;
};

// GoogleTest picks this up when a comparison fails and prints the three flags by name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Edge& e) {
    return os << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
}

// Every two-state control: pressed and held over frames, then released, and
// pressed and released between two frames.
TEST_F(InputTest, DownAndUpLastExactlyOneFrame) {
    // Pairs the way a control is driven with the way it is read, so that a single sequence of
    // frames can check direct calls, window events and buttons that follow a key or a mouse
    // button.
    struct Control {
        const char* name;
        std::function<void(Input&)> press, release;
        std::function<Edge(const Input&)> read;
    };
    std::vector<Control> controls = {
        {"key", [](Input& in) { in.pressKey("k"); }, [](Input& in) { in.releaseKey("k"); },
         [](const Input& in) {
             return Edge{in.key("k"), in.keyDown("k"), in.keyUp("k")};
         }},
        {"button from its key", [](Input& in) { in.handle(keyDown("space")); },
         [](Input& in) { in.handle(keyUp("space")); },
         [](const Input& in) {
             return Edge{in.button("Jump"), in.buttonDown("Jump"), in.buttonUp("Jump")};
         }},
        {"button held on its own", [](Input& in) { in.pressButton("Run"); },
         [](Input& in) { in.releaseButton("Run"); },
         [](const Input& in) {
             return Edge{in.button("Run"), in.buttonDown("Run"), in.buttonUp("Run")};
         }},
        {"mouse button",
         [](Input& in) {
             in.pressMouseButton(1, {5, 5});
         },
         [](Input& in) {
             in.releaseMouseButton(1, {5, 5});
         },
         [](const Input& in) {
             return Edge{in.mouseButton(1), in.mouseButtonDown(1), in.mouseButtonUp(1)};
         }},
        {"Fire1 from the left mouse button",
         [](Input& in) {
             in.pressMouseButton(0, {5, 5});
         },
         [](Input& in) {
             in.releaseMouseButton(0, {5, 5});
         },
         [](const Input& in) {
             return Edge{in.button("Fire1"), in.buttonDown("Fire1"), in.buttonUp("Fire1")};
         }},
    };
    // The first frame of a press is both held and down. In the frame of the release the control is
    // no longer held, only up.
    const Edge none{false, false, false}, down{true, true, false}, held{true, false, false},
        up{false, false, true};
    // The controls share one Input, so each round has to end with nothing held before the next one
    // starts.
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        Edge seen{};
        auto read = [&] { seen = c.read(input); };

        c.press(input);
        frame(read);
        EXPECT_EQ(seen, down);
        frame(read);
        EXPECT_EQ(seen, held);
        c.release(input);
        frame(read);
        EXPECT_EQ(seen, up);
        frame(read);
        EXPECT_EQ(seen, none);

        // A press shorter than a frame is still held for one frame, then released.
        c.press(input);
        c.release(input);
        frame(read);
        EXPECT_EQ(seen, down);
        frame(read);
        EXPECT_EQ(seen, up);
        frame(read);
        EXPECT_EQ(seen, none);
    }
}

TEST_F(InputTest, KeysMoveTheAxesAndPressTheButtons) {
    struct Case {
        std::vector<std::string> keys;
        float horizontal, vertical;
        bool jump, run;
    };
    // The last row presses a key that moves neither axis and drives neither button, so everything
    // has to stay at rest.
    const std::vector<Case> cases = {
        {{"w"}, 0, 1, false, false},          {{"up"}, 0, 1, false, false},
        {{"s"}, 0, -1, false, false},         {{"down"}, 0, -1, false, false},
        {{"a"}, -1, 0, false, false},         {{"left"}, -1, 0, false, false},
        {{"d"}, 1, 0, false, false},          {{"right"}, 1, 0, false, false},
        {{"a", "d"}, 0, 0, false, false},     // opposite keys cancel
        {{"a", "left"}, -1, 0, false, false}, // two keys one way stay at full
        {{"w", "d"}, 1, 1, false, false},     {{"space"}, 0, 0, true, false},
        {{"left shift"}, 0, 0, false, true},  {{"right shift", "w"}, 0, 1, false, true},
        {{"k"}, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        // Each row gets its own engine because its keys are never released and would otherwise
        // still be held in the next row. The fixture's frame() works on another Input, hence the
        // direct beginFrame and endFrame calls.
        Engine local;
        local.log().setEcho(false);
        Input& in = local.get<Input>();
        for (const auto& k : c.keys)
            in.handle(keyDown(k));
        in.beginFrame();
        EXPECT_FLOAT_EQ(in.axis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(in.axis("Vertical"), c.vertical);
        EXPECT_EQ(in.buttonDown("Jump"), c.jump);
        EXPECT_EQ(in.button("Run"), c.run);
        in.endFrame();
    }
}

TEST_F(InputTest, HeldGameInputReadsIdleButTheBackAndFunctionKeys) {
    for (const char* k : {"w", "space", "escape", "ac back", "f4", "k"})
        input.handle(keyDown(k));
    // Gives the horizontal axis a value that comes from no key, so that its reading of 0 below
    // proves the hold covers set values as well.
    input.setAxis("Horizontal", 0.5f);
    input.beginFrame();
    // Set in the middle of a frame, the hold has to act on the very next read. It hides the state
    // without dropping it, as the reads after it is lifted show.
    input.setGameInputHeld(true);
    EXPECT_EQ(input.axis("Vertical"), 0);
    EXPECT_EQ(input.axis("Horizontal"), 0) << "a script's or a stick's axis value is held too";
    EXPECT_FALSE(input.button("Jump"));
    EXPECT_FALSE(input.buttonDown("Jump"));
    EXPECT_FALSE(input.key("w"));
    EXPECT_FALSE(input.keyDown("k"));
    // Escape and the other exempt keys are down and readable by name, yet they do not make this
    // true during the hold.
    EXPECT_FALSE(input.anyKey());
    EXPECT_TRUE(input.keyDown("escape"));
    EXPECT_TRUE(input.keyDown("ac back"));
    EXPECT_TRUE(input.keyDown("f4"));
    // Let go, the keys still held count again.
    input.setGameInputHeld(false);
    EXPECT_TRUE(input.key("w"));
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 1);
    EXPECT_TRUE(input.button("Jump"));
    input.endFrame();
}

TEST_F(InputTest, KeyRepeatIsNoNewPressAndFocusLossReleasesEverything) {
    input.handle(keyDown("space"));
    frame();
    input.handle(keyDown("space", true));
    // Starts as true so that the check below also fails if the callback never runs.
    bool downAgain = true;
    frame([&] { downAgain = input.buttonDown("Jump") || input.keyDown("space"); });
    EXPECT_FALSE(downAgain);

    // These get a frame of their own, so the key and the mouse button are already held, along with
    // space, when the focus goes.
    input.handle(keyDown("d"));
    input.handle(mouse(WindowEvent::Type::MouseDown, {10, 10}, 0));
    frame();
    WindowEvent lost;
    lost.type = WindowEvent::Type::FocusLost;
    // No key-up or mouse-up event is sent. The focus event alone has to release everything, and
    // still give the usual up edge, so that code waiting for a release sees one.
    input.handle(lost);
    frame([&] {
        EXPECT_TRUE(input.keyUp("space"));
        EXPECT_FALSE(input.key("d"));
        EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0);
        EXPECT_FALSE(input.button("Jump"));
        EXPECT_TRUE(input.buttonUp("Jump"));
        EXPECT_FALSE(input.mouseButton(0));
    });
}

TEST_F(InputTest, KeyNamesAreCaseInsensitiveWithAliases) {
    input.pressKey("Left Shift");
    // Pressed under one name and read below as "return": an alias and its key share the same
    // state.
    input.pressKey("Enter");
    frame([&] {
        EXPECT_TRUE(input.key("left shift"));
        EXPECT_TRUE(input.key("LEFT SHIFT"));
        EXPECT_TRUE(input.keyDown("return"));
        EXPECT_TRUE(input.button("Run"));
        EXPECT_TRUE(input.anyKeyDown());
    });

    // The refused names are a misspelling, an empty name, a function key beyond the known ones and
    // "shift" without a side. Case does not matter, and short forms such as "esc" are accepted.
    struct Name {
        const char* name;
        bool known;
    };
    for (Name n : std::vector<Name>{{"space", true},
                                    {"k", true},
                                    {"Escape", true},
                                    {"esc", true},
                                    {"left ctrl", true},
                                    {"f12", true},
                                    {"f25", false},
                                    {"keypad 7", true},
                                    {"spcae", false},
                                    {"", false},
                                    {"shift", false},
                                    {"/", true}})
        EXPECT_EQ(Input::isKnownKey(n.name), n.known) << n.name;
    EXPECT_EQ(Input::keyNameOfCode(32), "space");
    // An upper-case letter code gives the lower-case key name. A code without a key, such as 200
    // below, gives an empty string.
    EXPECT_EQ(Input::keyNameOfCode('K'), "k");
    EXPECT_EQ(Input::keyNameOfCode(27), "escape");
    EXPECT_EQ(Input::keyNameOfCode(200), "");
}

TEST_F(InputTest, SetAxisIsClampedAddedToKeysAndKeptUntilChanged) {
    EXPECT_TRUE(input.setAxis("Horizontal", 0.5f));
    frame([&] { EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.5f); });
    frame([&] { EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.5f); });
    input.pressKey("d");
    // The set 0.5 and the key's 1 add up to 1.5, which is clamped to 1.
    frame([&] { EXPECT_FLOAT_EQ(input.axis("Horizontal"), 1); });
    input.releaseKey("d");
    // The key is let go first, so the -1 read below comes from clamping -7 alone and not from a
    // sum with the key.
    input.setAxis("Horizontal", -7);
    frame([&] { EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1); });

    EXPECT_FALSE(input.setAxis("Sideways", 1));
    EXPECT_FALSE(input.pressButton("Crouch"));
    // Reading the unknown axis twice is deliberate. With the setAxis call it is used three times,
    // and Crouch twice, yet the log must count one warning for each.
    EXPECT_EQ(input.axis("Sideways"), 0);
    EXPECT_EQ(input.axis("Sideways"), 0);
    EXPECT_FALSE(input.button("Crouch"));
    EXPECT_EQ(engine.log().count("input: no axis named \"Sideways\""), 1u); // warned once, not every frame
    EXPECT_EQ(engine.log().count("input: no button named \"Crouch\""), 1u);
}

TEST_F(InputTest, MouseDragDrivesTheMouseAxesForOneFrame) {
    input.handle(mouse(WindowEvent::Type::MouseMove, {100, 100}));
    frame([&] { EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0); }); // moving without a button is no drag

    input.handle(mouse(WindowEvent::Type::MouseDown, {100, 100}, 1));
    input.handle(mouse(WindowEvent::Type::MouseMove, {103, 98}));
    input.handle(mouse(WindowEvent::Type::MouseMove, {105, 96}));
    frame([&] {
        // Both moves of the frame add up: 3 + 2 to the right and 2 + 2 upwards. At a tenth per
        // unit, 5 and 4 give 0.5 and 0.4.
        EXPECT_NEAR(input.axis("Mouse X"), 0.5f, 1e-6);
        EXPECT_NEAR(input.axis("Mouse Y"), 0.4f, 1e-6); // up the screen is positive
        EXPECT_EQ(input.mousePosition(), Vec2(105, 96));
    });
    // The button is still down, but without a new move the axis falls back to 0.
    frame([&] { EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0); });
    // A jump of 300 units would give 30 at the same scale, so the axis stops at 1.
    input.handle(mouse(WindowEvent::Type::MouseMove, {405, 96}));
    frame([&] { EXPECT_FLOAT_EQ(input.axis("Mouse X"), 1); }); // clamped
}

TEST_F(InputTest, FingerDragDrivesTheMouseAxesOnceEvenWhenTheMousePlaysIt) {
    input.handle(finger(WindowEvent::Type::FingerDown, 7, {100, 100}));
    input.handle(finger(WindowEvent::Type::FingerMove, 7, {104, 98}));
    frame([&] {
        // Fingers use the same scale as the mouse: 4 units right and 2 up give 0.4 and 0.2.
        EXPECT_NEAR(input.axis("Mouse X"), 0.4f, 1e-6);
        EXPECT_NEAR(input.axis("Mouse Y"), 0.2f, 1e-6);
    });
    frame([&] { EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0); });
    input.handle(finger(WindowEvent::Type::FingerUp, 7, {104, 98}));
    // Gives the lifted finger its last frame before the mouse takes over, since a real finger on
    // the screen would keep the mouse from acting as one.
    frame([] {});

    input.setMobile(true); // the mouse plays a finger: its drag counts once
    input.handle(mouse(WindowEvent::Type::MouseDown, {100, 100}, 1));
    input.handle(mouse(WindowEvent::Type::MouseMove, {103, 100}));
    // Three units give 0.3. A result of 0.6 would mean the drag was added once for the mouse and
    // once for the finger.
    frame([&] { EXPECT_NEAR(input.axis("Mouse X"), 0.3f, 1e-6); });
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
    std::vector<Touch> seen;
    // Keeps the list in a variable outside the frame, so the phases can be checked after endFrame.
    auto read = [&] { seen = input.touches(); };
    input.handle(finger(WindowEvent::Type::FingerDown, 7, {10, 20}));
    frame(read);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].fingerId, 7);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].position, Vec2(10, 20));

    frame(read);
    EXPECT_EQ(seen[0].phase, TouchPhase::Stationary);

    input.handle(finger(WindowEvent::Type::FingerMove, 7, {14, 20}));
    input.handle(finger(WindowEvent::Type::FingerMove, 7, {16, 17}));
    input.handle(finger(WindowEvent::Type::FingerDown, 8, {500, 300}));
    frame(read);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Moved);
    // The two moves merge into one change from (10, 20) to (16, 17). Here y keeps the screen's
    // direction, so moving up is negative, unlike on the Mouse Y axis.
    EXPECT_EQ(seen[0].deltaPosition, Vec2(6, -3));
    EXPECT_EQ(seen[1].fingerId, 8); // in the order the fingers went down
    EXPECT_EQ(seen[1].phase, TouchPhase::Began);

    input.handle(finger(WindowEvent::Type::FingerUp, 7, {16, 17}));
    frame(read);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Ended);
    // The finger was lifted where it last stood, so nothing moved. The ended touch stays in the
    // list for this one frame.
    EXPECT_EQ(seen[0].deltaPosition, Vec2(0, 0));
    EXPECT_EQ(seen[1].phase, TouchPhase::Stationary);

    frame(read);
    ASSERT_EQ(seen.size(), 1u);
    // With finger 7 gone, finger 8 slides from index 1 to index 0. An index is therefore good for
    // one frame only, and a finger has to be followed by its id.
    EXPECT_EQ(input.touch(0).fingerId, 8);
    EXPECT_THROW(input.touch(1), std::out_of_range);
    EXPECT_THROW(input.touch(-1), std::out_of_range);

    // A tap inside one frame: Began, then Ended, then gone.
    input.handle(finger(WindowEvent::Type::FingerDown, 9, {1, 1}));
    input.handle(finger(WindowEvent::Type::FingerUp, 9, {1, 1}));
    frame(read);
    ASSERT_EQ(seen.size(), 2u);
    // Finger 8 is still down at index 0, so the tap is the second entry.
    EXPECT_EQ(seen[1].phase, TouchPhase::Began);
    frame(read);
    EXPECT_EQ(seen[1].phase, TouchPhase::Ended);
    frame(read);
    EXPECT_EQ(seen.size(), 1u);

    // Fingers that are not down, or already down, are refused; focus loss cancels.
    EXPECT_FALSE(input.moveTouch(42, {0, 0}));
    EXPECT_FALSE(input.endTouch(42, {0, 0}));
    // Finger 8 has been down since earlier in the test, so a second start for it is refused.
    EXPECT_FALSE(input.beginTouch(8, {0, 0}));
    WindowEvent lost;
    lost.type = WindowEvent::Type::FocusLost;
    // Finger 8 gets no up event. It has to be reported as Canceled for one frame, not Ended, and
    // then disappear.
    input.handle(lost);
    frame(read);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Canceled);
    frame(read);
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, MouseActsAsAFingerOnlyInMobileMode) {
    input.handle(mouse(WindowEvent::Type::MouseDown, {50, 60}, 0));
    frame([&] { EXPECT_EQ(input.touchCount(), 0); });
    // Releases the button and lets a frame pass before the mode changes, so the next press is a
    // fresh one that can begin a touch.
    input.handle(mouse(WindowEvent::Type::MouseUp, {50, 60}, 0));
    frame();

    input.setMobile(true);
    input.handle(mouse(WindowEvent::Type::MouseDown, {50, 60}, 0));
    frame([&] {
        // A failed ASSERT leaves only this lambda, which is enough to keep touch(0) from throwing
        // on an empty list.
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.touch(0).fingerId, Input::MouseFingerId);
        EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    });
    input.handle(mouse(WindowEvent::Type::MouseMove, {70, 60}, 0));
    frame([&] {
        EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
        EXPECT_EQ(input.touch(0).deltaPosition, Vec2(20, 0));
    });
    input.handle(mouse(WindowEvent::Type::MouseUp, {70, 60}, 0));
    frame([&] { EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended); });
    frame([&] { EXPECT_EQ(input.touchCount(), 0); });

    // A real finger on the screen keeps the mouse from adding a second touch.
    input.handle(finger(WindowEvent::Type::FingerDown, 3, {5, 5}));
    input.handle(mouse(WindowEvent::Type::MouseDown, {5, 5}, 0));
    frame([&] {
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.touch(0).fingerId, 3);
    });
}

TEST_F(InputTest, TypedTextLastsOneFrameWithEditingKeys) {
    WindowEvent text;
    text.type = WindowEvent::Type::TextInput;
    // The last two bytes are the UTF-8 form of a single accented letter, which has to come through
    // unchanged.
    text.text = "h\xC3\xA9";
    input.handle(text);
    input.handle(keyDown("backspace"));
    input.handle(keyDown("backspace", true)); // repeats keep editing
    input.handle(keyDown("return"));
    // The editing keys follow the text in the order of their events: one \b for the press, one for
    // its repeat, and \n for return.
    frame([&] { EXPECT_EQ(input.inputString(), "h\xC3\xA9\b\b\n"); });
    frame([&] { EXPECT_EQ(input.inputString(), ""); });
}

TEST_F(InputTest, ResizeSetsTheScreenSize) {
    // The size that holds before any resize event has come in.
    EXPECT_EQ(input.screenSize(), Vec2(1280, 720));
    WindowEvent resize;
    resize.type = WindowEvent::Type::Resize;
    resize.size = {800, 600};
    input.handle(resize);
    // No frame runs between the event and this check, so the new size must be readable as soon as
    // the event is handled.
    EXPECT_EQ(input.screenSize(), Vec2(800, 600));
}

} // namespace
} // namespace engine
