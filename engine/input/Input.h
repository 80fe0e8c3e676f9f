#pragma once

#include "engine/input/Touch.h"
#include "engine/math/Vec2.h"
#include "engine/platform/WindowEvent.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// Keyboard, mouse, touches, named axes and named buttons, as the current frame sees
// them. Fed between frames from window events or by a script; read by components
// during the frame. "Went down this frame" lasts exactly one frame: the frame loop
// calls beginFrame() once the frame's input is in and endFrame() after the frame ran.
//
// A key, button or finger that goes down and up again between two frames is still
// seen: held (and down) in one frame, released in the next.
//
// Default bindings: "Horizontal" a/d and left/right arrows, "Vertical" s/w and
// down/up arrows, "Mouse X"/"Mouse Y" the mouse movement while a mouse button is
// held, or a finger's movement over the screen (y positive upwards), "Jump" space, "Run" either shift,
// "Fire1" left ctrl or the left mouse button. Keys are named as the window names them, in lower case: "w",
// "space", "escape", "left shift", "up", "return", "f1".
class Input {
public:
    // Finger id of the touch the mouse plays in mobile mode.
    static constexpr std::int64_t MouseFingerId = -1;

    explicit Input(Engine& engine);

    // ---- axes: -1..1 (keys, mouse movement and the value set by setAxis, summed and clamped)
    float axis(std::string_view name) const;
    bool hasAxis(std::string_view name) const;
    std::vector<std::string> axisNames() const;
    // Adds an axis driven by two sets of keys (and setAxis).
    void defineAxis(std::string name, std::vector<std::string> negativeKeys,
                    std::vector<std::string> positiveKeys);

    // ---- named buttons (derived in beginFrame)
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;
    bool hasButton(std::string_view name) const;
    std::vector<std::string> buttonNames() const;
    void defineButton(std::string name, std::vector<std::string> keys, int mouseButton = -1);

    // ---- keys by name
    bool key(std::string_view name) const;
    bool keyDown(std::string_view name) const;
    bool keyUp(std::string_view name) const;
    bool anyKey() const;
    bool anyKeyDown() const;

    // ---- mouse: window pixels, top-left origin; buttons 0 left, 1 right, 2 middle
    Vec2 mousePosition() const { return mousePosition_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    Vec2 mouseScroll() const { return mouseScroll_; }
    // Pixels dragged this frame: the mouse moved with a button held, or an unclaimed finger
    // moved (what turns the "Mouse X" / "Mouse Y" axes, before their scale and clamp).
    Vec2 dragDelta() const { return dragDelta_; }
    bool mouseButton(int index) const;
    bool mouseButtonDown(int index) const;
    bool mouseButtonUp(int index) const;

    // ---- touches, in the order the fingers went down
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Throws std::out_of_range for an index outside 0..touchCount()-1.
    const Touch& touch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    // A finger claimed by an on-screen control (a stick, a button) no longer turns the
    // mouse axes, so steering with a stick does not also orbit the camera. The claim
    // may come just before the finger's touch begins and lasts until the finger is lifted.
    void claimTouch(std::int64_t fingerId);
    bool touchClaimed(std::int64_t fingerId) const;

    // Text typed this frame; backspace adds '\b' and return adds '\n'.
    const std::string& inputString() const { return text_; }

    // Window size in pixels (1280x720 until a window says otherwise).
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }

    // In mobile mode the left mouse button also plays a touch (MouseFingerId) while no
    // real finger is down, so the touch controls can be played with a mouse.
    bool mobile() const { return mobile_; }
    void setMobile(bool mobile) { mobile_ = mobile; }
    // Axis units per pixel of mouse movement for "Mouse X" and "Mouse Y".
    void setMouseAxisScale(float scale) { mouseAxisScale_ = scale; }

    // ---- feeding
    void handle(const WindowEvent& event);
    void pressKey(std::string_view name);
    void releaseKey(std::string_view name);
    // Holds a named button on its own, independently of its keys. False for an unknown button.
    bool pressButton(std::string_view name);
    bool releaseButton(std::string_view name);
    // Sets the script/programmatic part of an axis; it stays until set again. False for an unknown axis.
    bool setAxis(std::string_view name, float value);
    void pressMouseButton(int index, Vec2 position);
    void releaseMouseButton(int index, Vec2 position);
    void moveMouse(Vec2 position);
    // False when the finger is already down (begin) or not down (move, end).
    bool beginTouch(std::int64_t fingerId, Vec2 position);
    bool moveTouch(std::int64_t fingerId, Vec2 position);
    bool endTouch(std::int64_t fingerId, Vec2 position);
    void typeText(std::string_view text);
    // Lets go of every key and button and cancels the touches (focus left the window).
    void releaseAll();

    // While held (a full-screen ad, the pause menu), the game reads idle input: axes
    // at 0, no named button and no key but the back keys ("escape", "ac back") and
    // the function keys. The mouse and the touches still reach the UI on top.
    void setGameInputHeld(bool held) { gameInputHeld_ = held; }
    bool gameInputHeld() const { return gameInputHeld_; }

    // ---- frame bookkeeping
    // The frame's input is complete: works out the named buttons.
    void beginFrame();
    // The frame has run: clears what lasts one frame and applies releases held over.
    void endFrame();

    // Lower case, with the aliases "enter" -> "return" and "esc" -> "escape".
    static std::string normalizeKey(std::string_view name);
    // Whether the window can report a key of that name (after normalizeKey).
    static bool isKnownKey(std::string_view name);
    // The key name of an ASCII key code (32 -> "space", 97 -> "a"); empty when unknown.
    static std::string keyNameOfCode(int code);

private:
    // A two-state control with the edges of the current frame.
    struct Switch {
        bool held = false;
        bool down = false;
        bool up = false;
        bool releasePending = false; // released in the frame it went down: release next frame
        void press();
        void release();
        void endFrame();
    };
    struct Axis {
        std::vector<std::string> negative, positive;
        float value = 0;    // set by setAxis
        int mouseAxis = -1; // 0 x, 1 y: driven by mouse drags
    };
    struct Button {
        std::vector<std::string> keys;
        int mouseButton = -1;
        Switch own; // pressButton / releaseButton
        bool held = false, down = false, up = false;
    };
    struct TouchState {
        Touch touch;
        bool endPending = false;
    };

    const Switch* findKey(std::string_view name) const;
    // One state (held, down or up) of a named button; an unknown name is warned about and reads false.
    bool buttonState(std::string_view name, bool Button::*state) const;
    bool keysHeld(const std::vector<std::string>& keys) const;
    void warnUnknown(const char* what, std::string_view name) const;
    std::vector<TouchState>::iterator findTouch(std::int64_t fingerId);
    bool realFingerDown() const;
    void syncTouchList();

    Engine& engine_;
    std::map<std::string, Switch, std::less<>> keys_;
    std::map<int, Switch> mouseButtons_;
    std::map<std::string, Axis, std::less<>> axes_;
    std::map<std::string, Button, std::less<>> buttons_;
    std::vector<TouchState> touchStates_;
    std::vector<Touch> touches_;
    std::vector<std::int64_t> claimed_;
    std::string text_;
    Vec2 mousePosition_, mouseDelta_, mouseScroll_, dragDelta_;
    Vec2 screenSize_{1280, 720};
    float mouseAxisScale_ = 0.1f;
    bool mobile_ = false;
    bool gameInputHeld_ = false;
    mutable std::set<std::string, std::less<>> warned_;
};

} // namespace engine
