/*
 * Turns window events and scripted input into presses, clicks and text edits on game objects. A
 * pointer going down picks an object, moves text focus and remembers which handlers took the
 * press; going up sends the release to the pressed object and a click only if the pointer is still
 * over the same click handler. Scripted calls such as tap and press go through the same beginPress
 * and endPress pair. Handlers can destroy objects, so the press and focus are kept as handles that
 * are checked again after callbacks.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsRaycaster.h"
#include "engine/platform/WindowEvent.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

#include <vector>

namespace engine {
namespace {

template <class I> bool hasHandler(const GameObject& o) {
    for (auto& c : o.components())
        if (c->enabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The nearest object at or above `from` with an enabled component implementing I.
template <class I> GameObject* handlerObject(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
        if (hasHandler<I>(*o)) return o;
    return nullptr;
}

// Calls `fn` on every enabled I of the object; a handler may destroy or
// deactivate things, so each is looked up again through its handle.
template <class I, class F> void deliver(GameObject* object, const char* what, F&& fn) {
    if (!object) return;
    // Collected up front, so a handler that adds or removes components does not disturb the
    // iteration.
    std::vector<Ref<Component>> handlers;
    for (auto& c : object->components())
        if (c->enabled() && dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->enabled()) continue;
        auto* handler = dynamic_cast<I*>(c);
        c->world().guarded(*c, what, [&] { fn(*handler); });
    }
}

bool takesPointer(const GameObject& o) {
    for (auto* image : o.getComponents<Image>())
        if (image->enabled() && image->raycastTarget) return true;
    for (auto* text : o.getComponents<Text>())
        if (text->enabled() && text->raycastTarget) return true;
    // Interactability is not asked here: a greyed-out control still covers what lies behind it.
    for (auto* control : o.getComponents<Selectable>())
        if (control->enabled()) return true;
    return false;
}

// A click counts when something other than a control takes it, or a control
// that is interactable.
bool clickWouldRun(const GameObject& o) {
    for (auto& c : o.components()) {
        if (!c->enabled() || !dynamic_cast<IPointerClickHandler*>(c.get())) continue;
        auto* control = dynamic_cast<Selectable*>(c.get());
        if (!control || control->isInteractable()) return true;
    }
    return false;
}

bool isWithin(const GameObject* o, const GameObject& ancestor) {
    return o && (o == &ancestor || o->isChildOf(ancestor));
}

} // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {}

GameObject* EventSystem::raycast(Vec2 position) const {
    auto elements = UiLayout::collect(engine_.world(), screen_);
    // Goes from the last collected element to the first, so a later element wins where two
    // overlap.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // A group that does not block raycasts lets the pointer through to whatever is behind it.
        if (!it->effect.blocksRaycasts || !it->rect.contains(position)) continue;
        if (takesPointer(*it->object)) return it->object;
    }
    return nullptr;
}

GameObject* EventSystem::pick(Vec2 position) const {
    // The UI comes first; the physics scene is asked only when no element takes the pointer.
    if (GameObject* ui = raycast(position)) return ui;
    return PhysicsRaycaster::pick(engine_, position, screen_);
}

void EventSystem::pointerDown(std::int64_t fingerId, Vec2 position) {
    Pointer& p = pointers_[fingerId];
    p.position = position;
    GameObject* hit = pick(position);
    // Focus changes before the press is delivered, so a field's end-of-edit runs ahead of the new
    // object's down handler.
    changeFocus(hit);
    beginPress(p, fingerId, hit);
}

void EventSystem::pointerMove(std::int64_t fingerId, Vec2 position) {
    // Creates the entry if needed, so a mouse that has never been pressed still has a position for
    // hover tests.
    pointers_[fingerId].position = position;
}

void EventSystem::pointerUp(std::int64_t fingerId, Vec2 position) {
    auto it = pointers_.find(fingerId);
    if (it == pointers_.end()) return;
    it->second.position = position;
    endPress(it->second, fingerId, pick(position));
    // A lifted finger is gone; the mouse stays where it is.
    if (fingerId >= 0) pointers_.erase(fingerId);
}

bool EventSystem::isPointerOverUI(std::int64_t fingerId) const {
    auto it = pointers_.find(fingerId);
    if (it == pointers_.end()) return false;
    // Ids from 0 up count only while pressed, whereas the mouse, id -1, can also hover.
    if (!it->second.down && fingerId >= 0) return false;
    return raycast(it->second.position) != nullptr;
}

void EventSystem::beginPress(Pointer& p, std::int64_t fingerId, GameObject* hit) {
    p.down = true;
    p.hit = hit;
    // The two handlers are looked up separately because they may sit on different objects, such as
    // a child that takes the press inside a parent that takes the click.
    p.downHandler = handlerObject<IPointerDownHandler>(hit);
    p.clickHandler = handlerObject<IPointerClickHandler>(hit);
    PointerEvent event{fingerId, p.position, hit};
    deliver<IPointerDownHandler>(p.downHandler.get(), "onPointerDown",
                                 [&](IPointerDownHandler& h) { h.onPointerDown(event); });
}

bool EventSystem::endPress(Pointer& p, std::int64_t fingerId, GameObject* hit) {
    if (!p.down) return false;
    // Cleared before any handler runs, so ending the same press again from inside one does
    // nothing.
    p.down = false;
    PointerEvent event{fingerId, p.position, hit};
    // The release goes to what took the press, wherever the pointer is now.
    deliver<IPointerUpHandler>(handlerObject<IPointerUpHandler>(p.hit.get()), "onPointerUp",
                               [&](IPointerUpHandler& h) { h.onPointerUp(event); });
    // Read through the handle only now, as the release handlers may have destroyed the object.
    GameObject* clickObject = p.clickHandler.get();
    bool clicked = false;
    // Pressing a button's label and releasing on its background is a click, since both lead to the
    // same handler; sliding off the button is not.
    if (clickObject && handlerObject<IPointerClickHandler>(hit) == clickObject &&
        clickObject->activeInHierarchy()) {
        // Decided before delivery, because the click itself may disable the control.
        clicked = clickWouldRun(*clickObject);
        deliver<IPointerClickHandler>(clickObject, "onPointerClick",
                                      [&](IPointerClickHandler& h) { h.onPointerClick(event); });
        if (auto* field = clickObject->getComponent<InputField>(); field && field->isFocused())
            focused_ = field;
    }
    p.hit.reset();
    p.downHandler.reset();
    p.clickHandler.reset();
    return clicked;
}

InputField* EventSystem::focusedField() const {
    if (InputField* field = focused_.get(); field && field->isFocused()) return field;
    // A field can also be activated without going through this class, so the remembered one is
    // only a shortcut.
    for (InputField* field : engine_.world().findAll<InputField>())
        if (field->isFocused()) return field;
    return nullptr;
}

void EventSystem::changeFocus(GameObject* pressed) {
    InputField* field = focusedField();
    if (!field) return;
    // Pressing the focused field or one of its children keeps the edit going; pressing nothing
    // counts as outside and ends it.
    if (isWithin(pressed, field->gameObject())) return;
    focused_.reset();
    field->world().guarded(*field, "onEndEdit", [&] { field->deactivateInputField(); });
}

bool EventSystem::handle(const WindowEvent& e) {
    using T = WindowEvent::Type;
    switch (e.type) {
    case T::Resize:
        setScreenSize(e.size);
        return false;
    case T::MouseDown:
        if (e.button != 0) return false;
        pointerDown(-1, e.position);
        return isPointerOverUI(-1);
    case T::MouseUp: {
        if (e.button != 0) return false;
        // Asked before the release, because the release handlers may change the UI. In the finger
        // case below, pointerUp also erases the entry this test needs.
        bool over = isPointerOverUI(-1);
        pointerUp(-1, e.position);
        return over;
    }
    case T::MouseMove:
        pointerMove(-1, e.position);
        return false;
    case T::FingerDown:
        pointerDown(e.fingerId, e.position);
        return isPointerOverUI(e.fingerId);
    case T::FingerMove:
        pointerMove(e.fingerId, e.position);
        return false;
    case T::FingerUp: {
        bool over = isPointerOverUI(e.fingerId);
        pointerUp(e.fingerId, e.position);
        return over;
    }
    case T::TextInput:
        // Without a focused field the event is reported as unused, leaving it to the caller.
        if (!focusedField()) return false;
        textInput(e.text);
        return true;
    case T::KeyDown:
        if (!focusedField()) return false;
        if (e.key == "backspace") {
            backspace();
            return true;
        }
        if (e.key == "return" || e.key == "keypad enter") {
            submit();
            return true;
        }
        // Other keys are passed on even while a field is being edited.
        return false;
    default:
        return false;
    }
}

void EventSystem::textInput(std::string_view text) {
    if (InputField* field = focusedField())
        field->world().guarded(*field, "onValueChanged", [&] { field->insertText(text); });
}

void EventSystem::backspace() {
    if (InputField* field = focusedField())
        field->world().guarded(*field, "onValueChanged", [&] { field->backspace(); });
}

void EventSystem::submit() {
    InputField* field = focusedField();
    if (!field) return;
    // Forgotten before the callback runs, so a handler that asks for the focus does not get it
    // from the remembered handle.
    focused_.reset();
    field->world().guarded(*field, "onEndEdit", [&] { field->deactivateInputField(); });
}

// Checks the target's own state only, not whether another element covers it.
bool EventSystem::reachable(const GameObject& target) const {
    return target.activeInHierarchy() && CanvasGroup::effectOn(target).blocksRaycasts;
}

Vec2 EventSystem::centreOf(const GameObject& object) const {
    auto element = UiLayout::elementOf(object, screen_);
    return element ? element->rect.center() : Vec2{};
}

bool EventSystem::tap(GameObject& target) {
    if (!reachable(target)) return false;
    Ref<GameObject> keep(&target);
    // A local pointer keeps the tap apart from a press that ScriptFinger may be holding.
    Pointer p;
    p.position = centreOf(target);
    changeFocus(&target);
    // Ending another field's edit may have destroyed the target.
    if (!keep) return false;
    beginPress(p, ScriptFinger, &target);
    // Yields null if the down handler destroyed the target, and then no click follows.
    return endPress(p, ScriptFinger, keep.get());
}

bool EventSystem::press(GameObject& target) {
    if (!reachable(target)) return false;
    Pointer& p = pointers_[ScriptFinger];
    // Finishes a press still being held. With no hit object its handlers see the release but no
    // click.
    if (p.down) endPress(p, ScriptFinger, nullptr);
    p.position = centreOf(target);
    changeFocus(&target);
    beginPress(p, ScriptFinger, &target);
    return p.downHandler.get() != nullptr;
}

bool EventSystem::release(GameObject& target) {
    auto it = pointers_.find(ScriptFinger);
    if (it == pointers_.end() || !it->second.down) return false;
    Pointer& p = it->second;
    // Looked up first, because endPress clears the pressed object.
    bool handled = handlerObject<IPointerUpHandler>(p.hit.get()) != nullptr;
    p.position = centreOf(target);
    // A target that became hidden or stopped blocking raycasts gets its release without a click.
    endPress(p, ScriptFinger, reachable(target) ? &target : nullptr);
    pointers_.erase(it);
    return handled;
}

bool EventSystem::typeText(GameObject& target, std::string_view text) {
    auto* field = target.getComponent<InputField>();
    if (!field || !reachable(target) || !field->isInteractable()) return false;
    changeFocus(&target);
    if (!field->isFocused()) field->activateInputField();
    focused_ = field;
    // A value-changed handler may destroy the field, so the loop checks this handle before each
    // character.
    Ref<InputField> ref(field);
    size_t i = 0;
    while (i < text.size() && ref) {
        size_t j = i + 1;
        // Gathers one UTF-8 character by adding continuation bytes, whose top two bits are 10. For
        // "é", bytes C3 A9, A9 & C0 is 80, so both go in as one insertion.
        while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80)
            ++j;
        std::string_view ch = text.substr(i, j - i);
        field->world().guarded(*field, "onValueChanged", [&] { field->insertText(ch); });
        i = j;
    }
    return true;
}

} // namespace engine
