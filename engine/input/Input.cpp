/*
 * Turns window events into key, mouse, touch, button and axis state that game code can poll, with
 * presses and releases shown as one-frame edges. Events enter through handle, which passes them to
 * the press, release, move and touch methods. beginFrame then derives the named buttons from that
 * state, the game reads, and endFrame clears edges and deltas and delivers the releases that were
 * put off. Events must therefore be fed before beginFrame: a tap fed after it is over by the next
 * one, and no named button would see it.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace engine {

namespace {

// Names of the non-character keys the window reports (SDL's names, lower-cased).
constexpr std::string_view NamedKeys[] = {
    "space",        "escape",    "return",     "tab",      "backspace", "delete",   "insert",   "home",
    "end",          "pageup",    "pagedown",   "up",       "down",      "left",     "right",    "left shift",
    "right shift",  "left ctrl", "right ctrl", "left alt", "right alt", "capslock", "left gui", "right gui",
    "keypad enter", "keypad +",  "keypad -",   "keypad *", "keypad /",  "keypad .", "ac back"};

// Keys that still answer while the game's input is held: the back keys that close
// what holds it, and the function keys of the developer overlays.
bool systemKey(std::string_view key) {
    // Testing the first digit tells "f1" or "f12" from other short names; the plain letter "f"
    // already fails on its size.
    return key == "escape" || key == "ac back" ||
           (key.size() >= 2 && key.size() <= 3 && key[0] == 'f' && key[1] >= '0' && key[1] <= '9');
}

} // namespace

// ---------------------------------------------------------------- Switch

void Input::Switch::press() {
    // Pressing again in the frame of a put-off release cancels that release: the switch stays held
    // and no second down is reported.
    releasePending = false;
    if (held) return;
    held = true;
    down = true;
}

void Input::Switch::release() {
    if (!held || releasePending) return;
    // A tap shorter than a frame would otherwise end with held false before anything polled it.
    // With press and release both in frame 1, down and held read true in frame 1, and up reads
    // true in frame 2.
    if (down) {
        releasePending = true;
        return;
    }
    held = false;
    up = true;
}

void Input::Switch::endFrame() {
    down = false;
    up = false;
    // This comes after the edges are cleared, so the up set here lasts through the next frame and
    // falls to that frame's endFrame.
    if (releasePending) {
        releasePending = false;
        held = false;
        up = true;
    }
}

// ---------------------------------------------------------------- setup

Input::Input(Engine& engine) : engine_(engine) {
    defineAxis("Horizontal", {"a", "left"}, {"d", "right"});
    defineAxis("Vertical", {"s", "down"}, {"w", "up"});
    defineAxis("Mouse X", {}, {});
    axes_["Mouse X"].mouseAxis = 0;
    defineAxis("Mouse Y", {}, {});
    axes_["Mouse Y"].mouseAxis = 1;
    defineButton("Jump", {"space"});
    defineButton("Run", {"left shift", "right shift"});
    defineButton("Fire1", {"left ctrl"}, 0);
}

void Input::defineAxis(std::string name, std::vector<std::string> negativeKeys,
                       std::vector<std::string> positiveKeys) {
    // Defining a name again reuses its entry: the keys are replaced, while mouseAxis and the value
    // from setAxis stay.
    Axis& a = axes_[std::move(name)];
    a.negative.clear();
    a.positive.clear();
    for (auto& k : negativeKeys)
        a.negative.push_back(normalizeKey(k));
    for (auto& k : positiveKeys)
        a.positive.push_back(normalizeKey(k));
}

void Input::defineButton(std::string name, std::vector<std::string> keys, int mouseButton) {
    Button& b = buttons_[std::move(name)];
    b.keys.clear();
    for (auto& k : keys)
        b.keys.push_back(normalizeKey(k));
    // A negative number stands for no mouse button, since beginFrame looks only at numbers from 0
    // up.
    b.mouseButton = mouseButton;
}

// ---------------------------------------------------------------- names

std::string Input::normalizeKey(std::string_view name) {
    // Only the ASCII capitals are lowered, so other bytes, such as those of UTF-8 letters, pass
    // through unchanged.
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (out == "enter") return "return";
    if (out == "esc") return "escape";
    return out;
}

bool Input::isKnownKey(std::string_view name) {
    std::string key = normalizeKey(name);
    // A single character must be visible ASCII; the space bar goes by the name "space" instead.
    if (key.size() == 1) return key[0] > ' ' && key[0] < 127;
    if (std::find(std::begin(NamedKeys), std::end(NamedKeys), key) != std::end(NamedKeys)) return true;
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f') {
        // The digits build a number: "f12" gives 1 * 10 + 2 = 12 and passes, while "f0" and "f25"
        // fall outside 1 to 24.
        int n = 0;
        for (size_t i = 1; i < key.size(); ++i) {
            if (key[i] < '0' || key[i] > '9') return false;
            n = n * 10 + (key[i] - '0');
        }
        return n >= 1 && n <= 24;
    }
    // The prefix with its blank takes indices 0 to 6, so index 7 is the digit.
    if (key.size() == 8 && key.starts_with("keypad ")) return key[7] >= '0' && key[7] <= '9';
    return false;
}

std::string Input::keyNameOfCode(int code) {
    switch (code) {
    case 8:
        return "backspace";
    case 9:
        return "tab";
    case 13:
        return "return";
    case 27:
        return "escape";
    case 32:
        return "space";
    case 127:
        return "delete";
    default:
        break;
    }
    // Codes 32 and 127 were answered above, which leaves visible ASCII: 65, an 'A', gives "a".
    // Other codes give an empty name.
    if (code > 32 && code < 127) return normalizeKey(std::string(1, static_cast<char>(code)));
    return {};
}

void Input::warnUnknown(const char* what, std::string_view name) const {
    std::string key = std::string(what) + ":" + std::string(name);
    // insert tells whether the entry is new, so a wrong name polled every frame is logged once.
    // The kind is part of the entry, so an axis and a button of the same name are reported
    // separately.
    if (!warned_.insert(key).second) return;
    engine_.log().warning("input: no " + std::string(what) + " named \"" + std::string(name) + "\"");
}

// ---------------------------------------------------------------- reading

const Input::Switch* Input::findKey(std::string_view name) const {
    // endFrame drops idle keys from the map, so a miss normally means the key is up, not that its
    // name is wrong; hence no warning here.
    auto it = keys_.find(name);
    if (it == keys_.end()) {
        // Most callers pass lower-case names already; only normalise when needed.
        std::string key = normalizeKey(name);
        it = keys_.find(key);
        if (it == keys_.end()) return nullptr;
    }
    // The stored name is tested, not the caller's spelling, so "Esc" still answers during a hold
    // as "escape".
    if (gameInputHeld_ && !systemKey(it->first)) return nullptr;
    return &it->second;
}

bool Input::key(std::string_view name) const {
    const Switch* s = findKey(name);
    return s && s->held;
}

bool Input::keyDown(std::string_view name) const {
    const Switch* s = findKey(name);
    return s && s->down;
}

bool Input::keyUp(std::string_view name) const {
    const Switch* s = findKey(name);
    return s && s->up;
}

bool Input::anyKey() const {
    // Unlike findKey, this makes no exception for the system keys: during a hold even escape does
    // not count.
    if (gameInputHeld_) return false;
    return std::any_of(keys_.begin(), keys_.end(), [](auto& k) { return k.second.held; });
}

bool Input::anyKeyDown() const {
    if (gameInputHeld_) return false;
    return std::any_of(keys_.begin(), keys_.end(), [](auto& k) { return k.second.down; });
}

bool Input::keysHeld(const std::vector<std::string>& keys) const {
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return key(k); });
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        // Checked before the hold, so a wrong name is reported even while the game is paused.
        warnUnknown("axis", name);
        return 0;
    }
    if (gameInputHeld_) return 0;
    const Axis& a = it->second;
    // The sources add up and are clamped at the end. A set value of 0.5 plus a held positive key
    // makes 1.5 and returns 1; opposite keys held together cancel out.
    float v = a.value;
    if (keysHeld(a.positive)) v += 1;
    if (keysHeld(a.negative)) v -= 1;
    if (a.mouseAxis == 0) v += dragDelta_.x * mouseAxisScale_;
    // Window y grows downwards; the axis is positive upwards.
    if (a.mouseAxis == 1) v -= dragDelta_.y * mouseAxisScale_;
    return std::clamp(v, -1.0f, 1.0f);
}

bool Input::hasAxis(std::string_view name) const {
    return axes_.find(name) != axes_.end();
}
bool Input::hasButton(std::string_view name) const {
    return buttons_.find(name) != buttons_.end();
}

std::vector<std::string> Input::axisNames() const {
    std::vector<std::string> out;
    for (auto& [name, a] : axes_)
        out.push_back(name);
    return out;
}

std::vector<std::string> Input::buttonNames() const {
    std::vector<std::string> out;
    for (auto& [name, b] : buttons_)
        out.push_back(name);
    return out;
}

// The member pointer selects held, down or up, so the three readers share one lookup, warning and
// hold test. The values are those of the last beginFrame, not the live state of the keys.
bool Input::buttonState(std::string_view name, bool Button::*state) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        warnUnknown("button", name);
        return false;
    }
    return !gameInputHeld_ && it->second.*state;
}

bool Input::button(std::string_view name) const {
    return buttonState(name, &Button::held);
}

bool Input::buttonDown(std::string_view name) const {
    return buttonState(name, &Button::down);
}

bool Input::buttonUp(std::string_view name) const {
    return buttonState(name, &Button::up);
}

bool Input::mouseButton(int index) const {
    // A mouse button that was never pressed has no entry and reads as false. Unlike keys and named
    // buttons, it still answers while gameInputHeld_ is set.
    auto it = mouseButtons_.find(index);
    return it != mouseButtons_.end() && it->second.held;
}

bool Input::mouseButtonDown(int index) const {
    auto it = mouseButtons_.find(index);
    return it != mouseButtons_.end() && it->second.down;
}

bool Input::mouseButtonUp(int index) const {
    auto it = mouseButtons_.find(index);
    return it != mouseButtons_.end() && it->second.up;
}

const Touch& Input::touch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("touch index " + std::to_string(index) + " out of range (" +
                                std::to_string(touchCount()) + " touches)");
    // The reference points into touches_, which syncTouchList rebuilds, so it must not be kept
    // past the next touch change or endFrame.
    return touches_[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- feeding

void Input::handle(const WindowEvent& e) {
    using T = WindowEvent::Type;
    switch (e.type) {
    case T::KeyDown:
        // Skipping repeats matters after releaseAll: a key still physically down does not press
        // itself again until it is struck anew.
        if (!e.repeat) pressKey(e.key);
        // Editing keys reach text fields through the typed text, repeats included.
        if (e.key == "backspace") text_ += '\b';
        if (e.key == "return" || e.key == "keypad enter") text_ += '\n';
        break;
    case T::KeyUp:
        releaseKey(e.key);
        break;
    case T::TextInput:
        typeText(e.text);
        break;
    case T::MouseDown:
        pressMouseButton(e.button, e.position);
        break;
    case T::MouseUp:
        releaseMouseButton(e.button, e.position);
        break;
    case T::MouseMove:
        // This sums the movement the window reports, whereas moveMouse works out its own
        // difference from positions to feed dragDelta_.
        mouseDelta_ += e.delta;
        moveMouse(e.position);
        break;
    case T::MouseWheel:
        mouseScroll_ += e.delta;
        break;
    case T::FingerDown:
        beginTouch(e.fingerId, e.position);
        break;
    case T::FingerMove:
        moveTouch(e.fingerId, e.position);
        break;
    case T::FingerUp:
        endTouch(e.fingerId, e.position);
        break;
    case T::Resize:
        setScreenSize(e.size);
        break;
    case T::FocusLost:
        releaseAll();
        break;
    case T::Quit:
    case T::FocusGained:
    case T::Hidden:
    case T::Shown:
        break;
    }
}

void Input::pressKey(std::string_view name) {
    keys_[normalizeKey(name)].press();
}

void Input::releaseKey(std::string_view name) {
    auto it = keys_.find(normalizeKey(name));
    if (it != keys_.end()) it->second.release();
}

bool Input::pressButton(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return false;
    // The button's own switch is separate from its keys, so releasing it here does not let go of a
    // button whose key is still down.
    it->second.own.press();
    return true;
}

bool Input::releaseButton(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return false;
    it->second.own.release();
    return true;
}

bool Input::setAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) return false;
    it->second.value = std::clamp(value, -1.0f, 1.0f);
    return true;
}

bool Input::realFingerDown() const {
    return std::any_of(touchStates_.begin(), touchStates_.end(),
                       [](const TouchState& t) { return t.touch.fingerId != MouseFingerId; });
}

void Input::pressMouseButton(int index, Vec2 position) {
    // Moving before the press keeps the jump to the click position out of dragDelta_, unless
    // another button is already dragging.
    moveMouse(position);
    mouseButtons_[index].press();
    // On mobile the left button plays a touch, but not while a real finger is down, so one contact
    // is not listed twice.
    if (mobile_ && index == 0 && !realFingerDown()) beginTouch(MouseFingerId, position);
}

void Input::releaseMouseButton(int index, Vec2 position) {
    // Moving before the release lets the last stretch count as part of the drag.
    moveMouse(position);
    auto it = mouseButtons_.find(index);
    if (it != mouseButtons_.end()) it->second.release();
    if (index == 0) endTouch(MouseFingerId, position);
}

void Input::moveMouse(Vec2 position) {
    Vec2 delta = position - mousePosition_;
    mousePosition_ = position;
    // A button waiting for its put-off release still reads as held but no longer drags.
    bool dragging = std::any_of(mouseButtons_.begin(), mouseButtons_.end(),
                                [](auto& b) { return b.second.held && !b.second.releasePending; });
    if (dragging && !touchClaimed(MouseFingerId)) dragDelta_ += delta;
    if (mouseButton(0)) moveTouch(MouseFingerId, position);
}

std::vector<Input::TouchState>::iterator Input::findTouch(std::int64_t fingerId) {
    // A touch that has ended or is about to is passed over, so a finger id used again in the same
    // frame starts a new entry beside the old one.
    return std::find_if(touchStates_.begin(), touchStates_.end(), [&](const TouchState& t) {
        return t.touch.fingerId == fingerId && !t.endPending && t.touch.phase != TouchPhase::Ended &&
               t.touch.phase != TouchPhase::Canceled;
    });
}

bool Input::beginTouch(std::int64_t fingerId, Vec2 position) {
    if (findTouch(fingerId) != touchStates_.end()) return false;
    TouchState t;
    t.touch.fingerId = fingerId;
    t.touch.phase = TouchPhase::Began;
    t.touch.position = position;
    touchStates_.push_back(t);
    syncTouchList();
    return true;
}

bool Input::moveTouch(std::int64_t fingerId, Vec2 position) {
    auto it = findTouch(fingerId);
    if (it == touchStates_.end()) return false;
    // A finger dragged over the screen turns the mouse axes as a mouse drag does;
    // the touch the mouse plays has already been counted as one.
    if (fingerId != MouseFingerId && !touchClaimed(fingerId)) dragDelta_ += position - it->touch.position;
    // Several moves in one frame add up: from x 100 to 104 to 110 leaves a delta of 10, which
    // endFrame sets back to zero.
    it->touch.deltaPosition += position - it->touch.position;
    it->touch.position = position;
    // Began is kept for the whole frame, or a finger that lands and moves at once would never be
    // seen to begin.
    if (it->touch.phase != TouchPhase::Began) it->touch.phase = TouchPhase::Moved;
    syncTouchList();
    return true;
}

bool Input::endTouch(std::int64_t fingerId, Vec2 position) {
    auto it = findTouch(fingerId);
    if (it == touchStates_.end()) return false;
    it->touch.deltaPosition += position - it->touch.position;
    it->touch.position = position;
    // A finger lifted in the frame it went down is still reported as Began first.
    if (it->touch.phase == TouchPhase::Began)
        it->endPending = true;
    else
        it->touch.phase = TouchPhase::Ended;
    syncTouchList();
    return true;
}

void Input::claimTouch(std::int64_t fingerId) {
    // A claimed finger still shows up as a touch but no longer adds to dragDelta_. The test keeps
    // each id in the list once.
    if (!touchClaimed(fingerId)) claimed_.push_back(fingerId);
}

bool Input::touchClaimed(std::int64_t fingerId) const {
    return std::find(claimed_.begin(), claimed_.end(), fingerId) != claimed_.end();
}

void Input::typeText(std::string_view text) {
    text_ += text;
}

void Input::releaseAll() {
    for (auto& [name, k] : keys_)
        k.release();
    for (auto& [index, b] : mouseButtons_)
        b.release();
    for (auto& [name, b] : buttons_)
        b.own.release();
    // Canceled overrides even Began and a pending end. The touches stay listed until endFrame
    // removes them, so readers can see the cancellation.
    for (auto& t : touchStates_) {
        t.touch.phase = TouchPhase::Canceled;
        t.endPending = false;
    }
    syncTouchList();
}

void Input::syncTouchList() {
    // touches_ is the plain copy that readers get, so each change to touchStates_ has to be
    // followed by this call.
    touches_.clear();
    for (auto& t : touchStates_)
        touches_.push_back(t.touch);
}

// ---------------------------------------------------------------- frame

void Input::beginFrame() {
    for (auto& [name, b] : buttons_) {
        // Any one source keeps the button held, so passing from a key to the mouse without a gap
        // gives no edge. Ordinary keys read as up during a hold; one kept down throughout it
        // therefore gives a new down at the first beginFrame afterwards.
        bool held = b.own.held || keysHeld(b.keys) || (b.mouseButton >= 0 && mouseButton(b.mouseButton));
        // Both edges compare with the held of the previous beginFrame, so b.held has to be
        // overwritten last.
        b.down = held && !b.held;
        b.up = !held && b.held;
        b.held = held;
    }
}

void Input::endFrame() {
    for (auto it = keys_.begin(); it != keys_.end();) {
        it->second.endFrame();
        // Keep the map to the keys that still say something next frame.
        if (!it->second.held && !it->second.up)
            it = keys_.erase(it);
        else
            ++it;
    }
    for (auto& [index, b] : mouseButtons_)
        b.endFrame();
    // held is left alone because the next beginFrame needs it for its edges.
    for (auto& [name, b] : buttons_) {
        b.own.endFrame();
        b.down = false;
        b.up = false;
    }
    text_.clear();
    mouseDelta_ = {};
    mouseScroll_ = {};
    dragDelta_ = {};

    // Finished touches go before pending ends are turned into Ended below; the other way round,
    // those would be erased before anyone saw them end.
    std::erase_if(touchStates_, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    // A claim ends with its finger; by the end of a frame every claimed finger has begun.
    std::erase_if(claimed_, [&](std::int64_t id) {
        return std::none_of(touchStates_.begin(), touchStates_.end(),
                            [&](const TouchState& t) { return t.touch.fingerId == id; });
    });
    for (auto& t : touchStates_) {
        t.touch.deltaPosition = {};
        // A tap within frame 1 reads Began in frame 1 and Ended in frame 2, and is removed when
        // frame 2 closes.
        if (t.endPending) {
            t.endPending = false;
            t.touch.phase = TouchPhase::Ended;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
    }
    syncTouchList();
}

} // namespace engine
