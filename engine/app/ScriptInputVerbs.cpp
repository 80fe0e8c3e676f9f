/*
 * Defines the verbs that feed input to the game, registered by addInputVerbs() as pairs of a parse
 * function, which fills the ScriptCommand, and a run function, which acts on it. Control taps and
 * typing go to the EventSystem, while keys, buttons and axes go to Input. The touch verbs tell
 * both: Input first, which tracks whether the finger is down, then the EventSystem. A run function
 * returns false with a message in failure when the input is not accepted or does not reach its
 * object.
 */
#include "engine/app/FrameLoop.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/ScriptVerbs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

#include <cmath>
#include <limits>

// The verbs that act as the player's hands: taps on controls and in the world, keys,
// buttons, axes, fingers and typing.

namespace engine {

namespace {

using Words = ScriptWords;
const auto quote = ScriptWords::quote;

void parseTarget(Words& w, ScriptCommand& cmd) {
    cmd.target = w.word("an object name or /path");
}

// tap, press and release: a pointer on a control, through the UI's event system.
template <bool (EventSystem::*Act)(GameObject&)>
bool runPointer(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure, const char* verb) {
    // Act is the EventSystem member to call, fixed at compile time, so tap, press and release
    // share the lookup and the message; verb is only the word printed. The object's active state
    // is read after the call, just to choose the likelier explanation.
    GameObject* o = r.resolve(cmd.target, failure);
    if (!o) return false;
    if ((r.loop().engine().get<EventSystem>().*Act)(*o)) return true;
    failure =
        std::string("expected the ") + verb + " on " + o->path() +
        " to reach a control but saw nothing take it" +
        (o->activeInHierarchy() ? " (not interactable, no handler, or a canvas group lets pointers through)"
                                : " (the object is inactive)");
    return false;
}

bool runTap(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    return runPointer<&EventSystem::tap>(r, cmd, failure, "tap");
}
bool runPress(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    return runPointer<&EventSystem::press>(r, cmd, failure, "press");
}
bool runRelease(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    return runPointer<&EventSystem::release>(r, cmd, failure, "release");
}

bool runTapWorld(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    GameObject* o = r.resolve(cmd.target, failure);
    if (!o) return false;
    EventSystem& ui = r.loop().engine().get<EventSystem>();
    Camera* camera = Camera::drawing(r.loop().engine().world());
    Vec2 at;
    // at is filled in by the projection and used only once it succeeds. The object's position is
    // what gets projected, so the tap lands on its origin, which need not be the middle of what is
    // drawn.
    if (!camera || !camera->worldToScreenPoint(o->transform().position(), ui.screenSize(), at)) {
        failure = "expected " + o->path() + " in view of the drawing camera but saw " +
                  (camera ? std::string("it behind the camera") : std::string("no camera drawing"));
        return false;
    }
    // Picked before the tap is sent, because handlers that the tap sets off may change what lies
    // under the point.
    GameObject* reached = ui.pick(at);
    // The tap goes to the game whatever was picked, so a script that misses its object still
    // triggers whatever is in the way before the check below fails.
    ui.pointerDown(EventSystem::ScriptFinger, at);
    ui.pointerUp(EventSystem::ScriptFinger, at);
    // A hit on a child or on a parent counts too, since the collider may sit on either: tapping
    // Door succeeds when its child Handle is reached.
    if (reached && (reached == o || reached->isChildOf(*o) || o->isChildOf(*reached))) return true;
    failure = "expected the tap at (" + std::to_string(std::lround(at.x)) + ", " +
              std::to_string(std::lround(at.y)) + ") to reach " + o->path() + " but saw it reach " +
              (reached ? reached->path() : std::string("nothing"));
    return false;
}

void parseKey(Words& w, ScriptCommand& cmd) {
    cmd.name = w.keyName();
}

// failure is unnamed in the key verbs because they report none: the name was read with keyName()
// when the script was parsed. Button and axis names are looked up in Input only when the command
// runs.
bool runKeyDown(ScriptRunner& r, const ScriptCommand& cmd, std::string&) {
    r.loop().input().pressKey(cmd.name);
    return true;
}
bool runKeyUp(ScriptRunner& r, const ScriptCommand& cmd, std::string&) {
    r.loop().input().releaseKey(cmd.name);
    return true;
}
bool runKeyTap(ScriptRunner& r, const ScriptCommand& cmd, std::string&) {
    // Press and release follow each other with no frame in between, so the key is no longer held
    // when the command ends. To hold it over several frames, use `key down` and `key up`.
    r.loop().input().pressKey(cmd.name);
    r.loop().input().releaseKey(cmd.name);
    return true;
}

void parseButton(Words& w, ScriptCommand& cmd) {
    cmd.name = w.word("a button name");
}

// Returns false every time so that it can stand after || in the two callers; it runs only when
// Input has refused the name, and lists the names that exist.
bool buttonFailure(Input& input, const ScriptCommand& cmd, std::string& failure) {
    failure =
        "expected a button (" + ScriptRunner::join(input.buttonNames()) + ") but saw " + quote(cmd.name);
    return false;
}
bool runButtonDown(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    return r.loop().input().pressButton(cmd.name) || buttonFailure(r.loop().input(), cmd, failure);
}
bool runButtonUp(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    return r.loop().input().releaseButton(cmd.name) || buttonFailure(r.loop().input(), cmd, failure);
}

void parseAxis(Words& w, ScriptCommand& cmd) {
    cmd.name = w.word("an axis name");
    // A value outside -1 to 1 is an error in the script, not clamped.
    cmd.number = w.number("an axis value from -1 to 1", -1, 1);
}

bool runAxis(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    Input& input = r.loop().input();
    if (input.setAxis(cmd.name, static_cast<float>(cmd.number))) return true;
    failure = "expected an axis (" + ScriptRunner::join(input.axisNames()) + ") but saw " + quote(cmd.name);
    return false;
}

void parseTouch(Words& w, ScriptCommand& cmd) {
    // The id is stored in a long but limited to the range of int, and a negative one is refused.
    cmd.count = w.integer("a finger id (0 or more)", 0, std::numeric_limits<int>::max());
    // The limit of 1e6 also keeps the narrowing harmless: float holds whole numbers exactly up to
    // 16777216, so no whole pixel is rounded.
    cmd.x = static_cast<float>(w.number("an x position in pixels", -1e6, 1e6));
    cmd.y = static_cast<float>(w.number("a y position in pixels", -1e6, 1e6));
}

bool runTouchBegin(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    Vec2 at{cmd.x, cmd.y};
    // Input goes first because it can refuse: a second `touch begin 0` without a `touch end 0`
    // fails here, and the UI never sees a pointer go down twice.
    if (!r.loop().input().beginTouch(cmd.count, at)) {
        failure = "expected finger " + std::to_string(cmd.count) + " to be up but saw it already down";
        return false;
    }
    r.loop().engine().get<EventSystem>().pointerDown(cmd.count, at);
    return true;
}
// The shared failure of `touch move` and `touch end`, for a finger that no `touch begin` has put
// down. It does not lift anything.
bool fingerUp(const ScriptCommand& cmd, std::string& failure) {
    failure = "expected finger " + std::to_string(cmd.count) + " to be down but saw it up";
    return false;
}
bool runTouchMove(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    Vec2 at{cmd.x, cmd.y};
    if (!r.loop().input().moveTouch(cmd.count, at)) return fingerUp(cmd, failure);
    r.loop().engine().get<EventSystem>().pointerMove(cmd.count, at);
    return true;
}
bool runTouchEnd(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    Vec2 at{cmd.x, cmd.y};
    // Like the move, the end carries a position of its own, so a finger can be lifted elsewhere
    // than where it was last moved to.
    if (!r.loop().input().endTouch(cmd.count, at)) return fingerUp(cmd, failure);
    r.loop().engine().get<EventSystem>().pointerUp(cmd.count, at);
    return true;
}

void parseType(Words& w, ScriptCommand& cmd) {
    // The reads follow the order of the words in `type "Ann" into NameField`: the text, the fixed
    // word into, then the object.
    cmd.text = w.word("the text to type");
    w.keyword("into");
    cmd.target = w.word("an object name or /path");
}

bool runType(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    GameObject* o = r.resolve(cmd.target, failure);
    if (!o) return false;
    if (r.loop().engine().get<EventSystem>().typeText(*o, cmd.text)) return true;
    failure = "expected an input field that takes text on " + o->path() + " but saw " +
              (o->getComponent<InputField>()
                   ? std::string("it refuse the text (inactive or not interactable)")
                   : "no input field (components: " + ScriptRunner::componentNames(*o) + ")");
    return false;
}

} // namespace

// The usage text must follow the order in which the parser reads its words: parseTouch() takes the
// finger, then x, then y, as "FINGER X Y" says. Verbs that share a parser, such as the three touch
// ones, change together when it changes.
void addInputVerbs(ScriptVerbs& verbs) {
    verbs.add({"tap", "tap OBJ", "taps a control", parseTarget, runTap});
    verbs.add({"press", "press OBJ", "puts a finger down on a control and holds it", parseTarget, runPress});
    verbs.add({"release", "release OBJ", "lifts the finger held on a control", parseTarget, runRelease});
    verbs.add({"tap-world", "tap-world OBJ",
               "taps the screen where the camera shows OBJ, which must reach it through its collider",
               parseTarget, runTapWorld});
    verbs.add({"key down", "key down NAME", "holds a key", parseKey, runKeyDown});
    verbs.add({"key up", "key up NAME", "lets a key go", parseKey, runKeyUp});
    verbs.add({"key tap", "key tap NAME", "presses and lets go of a key in one frame", parseKey, runKeyTap});
    verbs.add({"button down", "button down NAME", "holds an input button", parseButton, runButtonDown});
    verbs.add({"button up", "button up NAME", "lets an input button go", parseButton, runButtonUp});
    verbs.add({"axis", "axis NAME VALUE", "holds an input axis at VALUE (-1 to 1)", parseAxis, runAxis});
    verbs.add(
        {"touch begin", "touch begin FINGER X Y", "puts a finger on the screen", parseTouch, runTouchBegin});
    verbs.add(
        {"touch move", "touch move FINGER X Y", "moves a finger on the screen", parseTouch, runTouchMove});
    verbs.add({"touch end", "touch end FINGER X Y", "lifts a finger", parseTouch, runTouchEnd});
    verbs.add({"type", "type \"text\" into OBJ", "types into an input field", parseType, runType});
}

} // namespace engine
