/*
 * Runs an immediate-mode GUI: once per frame a pass samples the pointer, then calls the enabled
 * IScreenGui components and the added panels. Their button() calls both record a control and
 * answer at once whether it was clicked. The finished list is swapped into drawn_, which paint()
 * and find() read until the next pass.
 */
#include "engine/ui/ScreenGui.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace engine {

ScreenGui::ScreenGui(Engine& engine) : engine_(engine), alive_(std::make_shared<bool>(true)) {
    // The callback holds a raw this, so it checks the shared flag first; the destructor clears it.
    std::weak_ptr<bool> alive = alive_;
    frame_ = engine_.world().systems().bind("screen-gui", [this, alive](float) {
        if (auto a = alive.lock(); a && *a) runPass();
    });
}

ScreenGui::~ScreenGui() {
    *alive_ = false;
}

void ScreenGui::runPass() {
    Input& input = engine_.get<Input>();
    // A lifted finger stays in the touch list, Ended, for the frame it went up;
    // its position there (or the last one seen) is where the tap was let go,
    // wherever the mouse rests.
    const Touch* finger = input.touchCount() > 0 ? &input.touch(0) : nullptr;
    bool fingerDown = finger && finger->phase != TouchPhase::Ended && finger->phase != TouchPhase::Canceled;
    bool mouseDown = input.mouseButton(0);
    bool wasDown = down_;
    down_ = fingerDown || mouseDown;
    // On the frame a finger lifts neither branch runs, so byFinger_ stays set and the release is
    // placed by the finger.
    if (input.mouseButtonDown(0) || (mouseDown && !fingerDown))
        byFinger_ = false;
    else if (fingerDown)
        byFinger_ = true;
    if (finger && byFinger_)
        pointer_ = finger->position;
    else if (!byFinger_)
        pointer_ = input.mousePosition();
    // The mouseButtonUp test catches a click that goes down and up between two passes, where down_
    // stays false.
    released_ = (wasDown && !down_) || input.mouseButtonUp(0);
    if (!wasDown && down_) {
        pressedAt_ = pointer_;
        pressValid_ = true;
    }
    if (input.mouseButtonDown(0)) {
        pressedAt_ = pointer_;
        pressValid_ = true;
    }

    built_ = 0;
    // Gathered first (a panel may add or remove objects); the list keeps its room.
    guis_.clear();
    engine_.world().forEachObject(
        [&](GameObject& o) {
            o.forEachComponent<Component>([&](Component& c) {
                if (auto* gui = dynamic_cast<IScreenGui*>(&c); gui && c.enabled()) guis_.push_back(gui);
            });
        },
        false);
    for (IScreenGui* panel : guis_)
        panel->onGui(*this);
    // Iterates over a copy, so a panel may add or remove panels while it runs; one removed
    // meanwhile still runs this frame.
    if (!panels_.empty())
        for (auto& [id, panel] : std::vector<std::pair<int, Panel>>(panels_))
            panel(*this);
    // Drops leftovers from a longer list: with 5 old controls and 3 built, the last 2 go.
    building_.resize(built_);
    // The lists trade places: next frame's controls reuse this frame's room (labels included).
    drawn_.swap(building_);
    // Cleared only after the panels ran, because button() needs the press still valid on the
    // release frame.
    if (released_) pressValid_ = false;
}

bool ScreenGui::button(Rect rect, std::string_view label) {
    bool pressed = down_ && pressValid_ && rect.contains(pressedAt_) && rect.contains(pointer_);
    if (built_ < building_.size()) {
        Control& c = building_[built_];
        c.rect = rect;
        c.label.assign(label);
        c.pressed = pressed;
    } else {
        building_.push_back({rect, std::string(label), pressed});
    }
    ++built_;
    // Press and release must both lie inside the rectangle, so dragging off before letting go
    // cancels the click.
    return released_ && pressValid_ && rect.contains(pressedAt_) && rect.contains(pointer_);
}

int ScreenGui::addPanel(Panel panel) {
    panels_.emplace_back(++nextPanel_, std::move(panel));
    return nextPanel_;
}

void ScreenGui::removePanel(int id) {
    std::erase_if(panels_, [&](const auto& p) { return p.first == id; });
}

// The first control with the label wins; without a match centre is left untouched.
bool ScreenGui::find(std::string_view label, Vec2& centre) const {
    for (const Control& c : drawn_)
        if (c.label == label) {
            centre = c.rect.center();
            return true;
        }
    return false;
}

void ScreenGui::paint(Renderer& renderer) const {
    for (const Control& c : drawn_) {
        renderer.fillRect(c.rect,
                          c.pressed ? Color{0.24f, 0.35f, 0.5f, 0.95f} : Color{0.24f, 0.25f, 0.36f, 0.9f});
        renderer.drawText(c.rect, c.label, 28, Color{0.96f, 0.95f, 0.87f, 1},
                          {HorizontalAlign::Center, VerticalAlign::Middle}, false);
    }
}

} // namespace engine
