/*
 * Drives the event system with pointer, window, script and text calls, and judges the outcome by
 * counters and strings that listeners and handlers fill in. A position is resolved to the topmost
 * element under it, down and up are paired by pointer id, and a click needs both on the same
 * control. PointerRouting supplies two overlapping buttons for that route, ScriptTaps addresses
 * elements directly without a position, and TextEntry sends characters to the focused field.
 * Fixture counters add up over a test, so an expected count includes the clicks made earlier in
 * it.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/WindowEvent.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace uitest {
namespace {

using engine::Vec2;

// Records pointer down and up, as the game's hold controls do.
struct PressRecorder : engine::Component, engine::IPointerDownHandler, engine::IPointerUpHandler {
    // One entry per event in order of arrival, the phase followed by the name of the element hit,
    // such as "down Back".
    std::vector<std::string> seen;
    void onPointerDown(const engine::PointerEvent& e) override { seen.push_back("down " + name(e)); }
    void onPointerUp(const engine::PointerEvent& e) override { seen.push_back("up " + name(e)); }
    // The hit is null when the pointer is over no element, as when a press is released on empty
    // screen, so it is checked before its name is read.
    static std::string name(const engine::PointerEvent& e) { return e.hit ? e.hit->name() : "nothing"; }
};

// Fails on pointer down only, so that a click can show whether the Button on the same object still
// gets its turn.
struct Throwing : engine::Component, engine::IPointerDownHandler {
    void onPointerDown(const engine::PointerEvent&) override { throw std::runtime_error("handler broke"); }
};

// Both buttons span y 100..200; Back covers x 100..200 and Front 150..250. So x 175 lies on both,
// 120 on Back alone and 220 on Front alone, and the tests choose their target by that.
struct PointerRouting : UiFixture {
    int backClicks = 0, frontClicks = 0;
    engine::Button* back = nullptr;
    engine::Button* front = nullptr;
    // Two buttons overlapping on x 150..200; the later sibling is on top.
    void SetUp() override {
        // The order of these two lines matters: made the other way round, Back would be the later
        // sibling and take the shared strip.
        back = button("Back", canvas, 100, 100, 100, 100, backClicks);
        front = button("Front", canvas, 150, 100, 100, 100, frontClicks);
    }
};

TEST_F(PointerRouting, TopMostElementUnderThePointerTakesTheClick) {
    click({175, 150});
    EXPECT_EQ(0, backClicks);
    EXPECT_EQ(1, frontClicks);
    click({120, 150});
    EXPECT_EQ(1, backClicks);
    click({50, 50});
    EXPECT_EQ(1, backClicks);
    EXPECT_EQ(1, frontClicks);
}

TEST_F(PointerRouting, WhatLetsThePointerThroughAndWhatStopsIt) {
    struct Case {
        const char* name;
        void (*setup)(engine::GameObject& frontObject, engine::Button& frontButton);
        // Clicks expected after one click at (175, 150), where the buttons overlap: 1, 0 means the
        // pointer went through Front, 0, 1 that Front acted on it, and 0, 0 that Front caught it
        // without acting.
        int back, front;
    };
    const Case cases[] = {
        {"inactive element", [](engine::GameObject& o, engine::Button&) { o.setActive(false); }, 1, 0},
        {"group that does not block raycasts",
         [](engine::GameObject& o, engine::Button&) {
             o.addComponent<engine::CanvasGroup>()->blocksRaycasts = false;
         },
         1, 0},
        // A non-interactable control still catches the pointer: nothing behind it is clicked.
        {"non-interactable group",
         [](engine::GameObject& o, engine::Button&) {
             o.addComponent<engine::CanvasGroup>()->interactable = false;
         },
         0, 0},
        {"non-interactable button", [](engine::GameObject&, engine::Button& b) { b.interactable = false; }, 0,
         0},
        // Opacity fades only; a faded-out control still works.
        {"group faded to 0",
         [](engine::GameObject& o, engine::Button&) { o.addComponent<engine::CanvasGroup>()->alpha = 0; }, 0,
         1},
        // Controls always take the pointer; raycastTarget is for images and labels.
        {"image that is no raycast target",
         [](engine::GameObject& o, engine::Button&) {
             o.getComponent<engine::Image>()->raycastTarget = false;
         },
         0, 1},
    };
    for (const Case& c : cases) {
        // Kept apart from the fixture's counters, because the fixture's own pair lies at the same
        // place beneath the layer.
        int backClicksHere = 0, frontClicksHere = 0;
        engine::GameObject* layer = world.createObject(std::string("Layer ") + c.name, canvas);
        button("Back", layer, 100, 100, 100, 100, backClicksHere);
        engine::Button* f = button("Front", layer, 150, 100, 100, 100, frontClicksHere);
        c.setup(f->gameObject(), *f);
        click({175, 150});
        EXPECT_EQ(c.back, backClicksHere) << c.name;
        EXPECT_EQ(c.front, frontClicksHere) << c.name;
        // The listeners hold references to this round's two counters, so the layer has to be gone
        // before they leave scope.
        world.destroyImmediate(layer);
    }
}

// The large buttons cover 0..400 both ways, so the click point lies on all three canvases. With
// orders -1, 0 and 5 the overlay comes first, then the fixture's canvas, then the low one.
TEST_F(PointerRouting, HigherSortOrderCanvasWinsWhateverItsPlaceInTheHierarchy) {
    int overlayClicks = 0, lowClicks = 0;
    // Made later, so last in hierarchy order, but sorted below.
    engine::GameObject* low = makeCanvas("Low", -1);
    button("Covered", low, 0, 0, 400, 400, lowClicks);
    engine::GameObject* overlay = makeCanvas("Overlay", 5);
    button("Overlay", overlay, 0, 0, 400, 400, overlayClicks);
    click({175, 150});
    EXPECT_EQ(1, overlayClicks);
    EXPECT_EQ(0, lowClicks + frontClicks);
    // The orders are now -5, -1 and 0, which puts the fixture's canvas on top. The changed value
    // has to count at the next click, without the canvas being made again.
    overlay->getComponent<engine::Canvas>()->sortOrder = -5;
    click({175, 150});
    EXPECT_EQ(1, frontClicks);
}

TEST_F(PointerRouting, ClickNeedsDownAndUpOnTheSameControl) {
    events.pointerDown(0, {120, 150});
    // x 220 is past Back's right edge at 200 but inside Front, so press and release each hit a
    // button, just not the same one, and neither counts a click.
    events.pointerUp(0, {220, 150});
    EXPECT_EQ(0, backClicks + frontClicks);
    // Parts of a control (an icon) pass the click to the control.
    box("Icon", &front->gameObject(), 60, 10, 20, 20);
    // The icon starts at (60, 10) within Front, which is (210, 110) on the canvas, and ends at
    // (230, 130). The point hits its image, which has no button of its own.
    click({215, 115});
    EXPECT_EQ(1, frontClicks);
}

// The answer is kept per pointer id: 3 and 4 are fingers, -1 is the mouse. A finger counts from
// its press until its release, while the mouse needs no press and is followed by its moves alone.
TEST_F(PointerRouting, PointerOverUiFollowsFingersAndTheMouse) {
    events.pointerDown(3, {120, 150});
    EXPECT_TRUE(events.isPointerOverUI(3));
    // Finger 4 has not touched yet, and an id without a press answers false even while another
    // finger is on the UI.
    EXPECT_FALSE(events.isPointerOverUI(4));
    events.pointerDown(4, {900, 900});
    EXPECT_FALSE(events.isPointerOverUI(4));
    events.pointerUp(3, {120, 150});
    EXPECT_FALSE(events.isPointerOverUI(3));
    events.pointerMove(-1, {175, 150});
    EXPECT_TRUE(events.isPointerOverUI(-1));
    events.pointerMove(-1, {1000, 150});
    EXPECT_FALSE(events.isPointerOverUI(-1));
}

TEST_F(PointerRouting, WindowEventsScaleWithTheWindow) {
    engine::WindowEvent resize;
    resize.type = engine::WindowEvent::Type::Resize;
    resize.size = {960, 540};
    // Has to come before the press, since the window size sets the scale: 1920 / 960 = 2. Without
    // it (60, 75) would be taken unscaled and lie to the left of both buttons.
    events.handle(resize);
    engine::WindowEvent down;
    down.type = engine::WindowEvent::Type::MouseDown;
    down.position = {60, 75}; // (120, 150) at the reference resolution
    engine::WindowEvent up = down;
    up.type = engine::WindowEvent::Type::MouseUp;
    EXPECT_TRUE(events.handle(down));
    EXPECT_TRUE(events.handle(up));
    EXPECT_EQ(1, backClicks);
}

TEST_F(PointerRouting, HandlersGetDownAndUpAndAFailingHandlerIsLogged) {
    auto* recorder = back->gameObject().addComponent<PressRecorder>();
    events.pointerDown(0, {120, 150});
    events.pointerUp(0, {900, 900}); // released elsewhere: the pressed element still hears it
    EXPECT_EQ((std::vector<std::string>{"down Back", "up nothing"}), recorder->seen);
    EXPECT_EQ(0, backClicks);

    front->gameObject().addComponent<Throwing>();
    click({175, 150});
    // The exception must not leave the event system. The log line carries the callback, the
    // object's path and the exception's text, and all of that wording is compared here.
    EXPECT_TRUE(engine.log().contains("onPointerDown of Component on /Canvas/Front failed: handler broke"));
    EXPECT_EQ(1, frontClicks); // the other handlers still ran
}

struct ScriptTaps : UiFixture {};

// A tap has to obey the same switches as a finger: where a pointer could not reach or work the
// button, it returns false and no listener runs. Opacity is not such a switch, and neither is a
// group whose component is disabled.
TEST_F(ScriptTaps, TapFiresOnlyWhenTheButtonCanBeUsed) {
    struct Case {
        const char* name;
        void (*setup)(engine::GameObject& parent, engine::GameObject& target, engine::Button& b);
        bool fired;
    };
    const Case cases[] = {
        {"plain button", [](engine::GameObject&, engine::GameObject&, engine::Button&) {}, true},
        {"not interactable",
         [](engine::GameObject&, engine::GameObject&, engine::Button& b) { b.interactable = false; }, false},
        {"button component disabled",
         [](engine::GameObject&, engine::GameObject&, engine::Button& b) { b.setEnabled(false); }, false},
        {"inactive", [](engine::GameObject&, engine::GameObject& t, engine::Button&) { t.setActive(false); },
         false},
        {"parent inactive",
         [](engine::GameObject& p, engine::GameObject&, engine::Button&) { p.setActive(false); }, false},
        {"group above not interactable",
         [](engine::GameObject& p, engine::GameObject&, engine::Button&) {
             p.addComponent<engine::CanvasGroup>()->interactable = false;
         },
         false},
        {"group above lets pointers through",
         [](engine::GameObject& p, engine::GameObject&, engine::Button&) {
             p.addComponent<engine::CanvasGroup>()->blocksRaycasts = false;
         },
         false},
        {"group above faded out",
         [](engine::GameObject& p, engine::GameObject&, engine::Button&) {
             p.addComponent<engine::CanvasGroup>()->alpha = 0;
         },
         true},
        {"disabled group above has no effect",
         [](engine::GameObject& p, engine::GameObject&, engine::Button&) {
             auto* g = p.addComponent<engine::CanvasGroup>();
             g->interactable = false;
             g->setEnabled(false);
         },
         true},
    };
    for (const Case& c : cases) {
        int clicks = 0;
        engine::GameObject* panel = box(std::string("Panel ") + c.name, canvas, 0, 0, 500, 500);
        engine::Button* b = button("Target", panel, 10, 10, 100, 40, clicks);
        c.setup(*panel, b->gameObject(), *b);
        // Result and listener are checked separately, so a tap that reports a click without
        // delivering one fails, and so does the reverse.
        EXPECT_EQ(c.fired, events.tap(b->gameObject())) << c.name;
        EXPECT_EQ(c.fired ? 1 : 0, clicks) << c.name;
        world.destroyImmediate(panel);
    }
}

TEST_F(ScriptTaps, TapOnAPartOfAButtonClicksTheButtonAndOnPlainImageReportsNothing) {
    int clicks = 0;
    engine::Button* b = button("Target", canvas, 10, 10, 100, 40, clicks);
    engine::GameObject* icon = box("Icon", &b->gameObject(), 0, 0, 10, 10);
    EXPECT_TRUE(events.tap(*icon));
    EXPECT_EQ(1, clicks);
    // Neither the picture nor the canvas above it has a button, so there is nothing to click.
    EXPECT_FALSE(events.tap(*box("Picture", canvas, 300, 300, 10, 10)));
}

TEST_F(ScriptTaps, PressAndReleaseReachHoldControls) {
    engine::GameObject* pad = box("Pad", canvas, 0, 0, 100, 100);
    auto* recorder = pad->addComponent<PressRecorder>();
    // Leaves the script's finger down on the pad, so the query that follows finds ScriptFinger
    // over the UI.
    EXPECT_TRUE(events.press(*pad));
    EXPECT_TRUE(events.isPointerOverUI(engine::EventSystem::ScriptFinger));
    EXPECT_TRUE(events.release(*pad));
    EXPECT_FALSE(events.release(*pad)); // nothing held any more
    EXPECT_EQ((std::vector<std::string>{"down Pad", "up Pad"}), recorder->seen);
    pad->setActive(false);
    EXPECT_FALSE(events.press(*pad));
}

struct TextEntry : UiFixture {
    engine::InputField* field = nullptr;
    engine::Text* label = nullptr;
    int changes = 0, ends = 0;
    void SetUp() override {
        engine::GameObject* o = box("Answer", canvas, 100, 500, 400, 60);
        field = o->addComponent<engine::InputField>();
        label = world.createObject("Label", o)->addComponent<engine::Text>();
        // The field shows its content through this label, so typed text is expected in both.
        field->textComponent = label;
        field->onValueChanged.addListener([this] { ++changes; });
        field->onEndEdit.addListener([this] { ++ends; });
    }
};

TEST_F(TextEntry, TypedTextGoesToTheFieldCharacterByCharacter) {
    // Five bytes but four characters, as é takes two bytes in UTF-8, so onValueChanged runs 4
    // times. The call also focuses the field, which backspace, textInput and submit depend on
    // because they name no field.
    EXPECT_TRUE(events.typeText(field->gameObject(), "42 é"));
    EXPECT_EQ("42 é", field->text());
    EXPECT_EQ("42 é", label->text);
    EXPECT_EQ(4, changes);
    EXPECT_TRUE(field->isFocused());
    events.backspace(); // removes the two-byte character whole
    EXPECT_EQ("42 ", field->text());
    // 0x01 is a control character and is dropped; only the x is added.
    events.textInput("\x01x");
    EXPECT_EQ("42 x", field->text());
    events.submit();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(1, ends);
    events.textInput("ignored");
    EXPECT_EQ("42 x", field->text());
}

TEST_F(TextEntry, LimitFocusAndInteractable) {
    field->characterLimit = 3;
    // Characters past the limit are dropped and the first three kept.
    events.typeText(field->gameObject(), "abcdef");
    EXPECT_EQ("abc", field->text());
    // A press elsewhere ends editing; a click on the field focuses it again.
    click({1500, 100});
    EXPECT_EQ(1, ends);
    EXPECT_FALSE(field->isFocused());
    click({150, 520});
    EXPECT_TRUE(field->isFocused());
    // The field still has the focus here, yet typing is refused. Its text is already at the limit,
    // so the false result is what tells a refusal from a full field.
    field->interactable = false;
    EXPECT_FALSE(events.typeText(field->gameObject(), "z"));
    EXPECT_EQ("abc", field->text());
}

} // namespace
} // namespace uitest
