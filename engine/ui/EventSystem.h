#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace engine {

class Engine;
class GameObject;
class InputField;
struct WindowEvent;

// Routes pointer and text input to the UI and the world. A pointer goes to the
// top-most UI element under it (see UiLayout for the order) that takes
// pointers: an active image, label or control whose raycastTarget is set and
// that no canvas group lets through. Where no UI element takes it, it goes to
// the object of the nearest collider the drawing camera sees under it
// (PhysicsRaycaster). Down, up and click go to the nearest handler at or above
// that element or object; a click needs down and up on the same handler. Canvas-group opacity
// only fades; it never stops input.
class EventSystem {
public:
    explicit EventSystem(Engine& engine);

    // The drawable size the UI is laid out for (the renderer's viewport).
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const { return screen_; }

    // The UI element a pointer at `position` (screen pixels) would hit, or null.
    GameObject* raycast(Vec2 position) const;
    // What a pointer there reaches: that UI element, else a collider's object in the world.
    GameObject* pick(Vec2 position) const;

    // Pointer input; fingerId -1 is the mouse.
    void pointerDown(std::int64_t fingerId, Vec2 position);
    void pointerMove(std::int64_t fingerId, Vec2 position);
    void pointerUp(std::int64_t fingerId, Vec2 position);
    // Whether the finger (or the mouse, -1) is down on, or the mouse hovers over, a UI element.
    bool isPointerOverUI(std::int64_t fingerId = -1) const;

    // Feeds one window event (mouse, touch, typed text, backspace/return, resize).
    // Returns whether the UI used it.
    bool handle(const WindowEvent& event);

    // Typed text for the focused input field.
    void textInput(std::string_view text);
    void backspace();
    // Ends editing of the focused field (return key).
    void submit();
    // The field that takes typed text: the one focused through the UI, else any
    // field focused from code.
    InputField* focusedField() const;

    // Script helpers that act on a named object as a finger would, without
    // hit-testing the screen. tap: down, up and click; true when a click was
    // taken (for a control: it was interactable). The object must be active and
    // no canvas group above it may let pointers through.
    bool tap(GameObject& target);
    bool press(GameObject& target);
    bool release(GameObject& target);
    // Focuses the input field on `target` and types `text` into it, character
    // by character; false when there is no usable field.
    bool typeText(GameObject& target, std::string_view text);

    // The finger scripts use for press and release.
    static constexpr std::int64_t ScriptFinger = -100;

private:
    struct Pointer {
        Vec2 position;
        bool down = false;
        Ref<GameObject> hit;          // what the press landed on
        Ref<GameObject> downHandler;  // got the pointer-down
        Ref<GameObject> clickHandler; // may get the click
    };

    bool reachable(const GameObject& target) const;
    void beginPress(Pointer& p, std::int64_t fingerId, GameObject* hit);
    // Returns whether a click handler took the click.
    bool endPress(Pointer& p, std::int64_t fingerId, GameObject* hit);
    void changeFocus(GameObject* pressed);
    Vec2 centreOf(const GameObject& object) const;

    Engine& engine_;
    Vec2 screen_{1920, 1080};
    std::map<std::int64_t, Pointer> pointers_;
    Ref<InputField> focused_;
};

} // namespace engine
