#pragma once

#include "engine/core/FrameSystems.h"
#include "engine/render/Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Renderer;
class ScreenGui;

// Implemented by components that draw immediate-mode screen controls: onGui runs in
// every GUI pass (once a frame, after the frame's updates) while the component is
// enabled and its object active, and declares the controls again each time.
class IScreenGui {
public:
    virtual ~IScreenGui() = default;
    virtual void onGui(ScreenGui& gui) = 0;
};

// Immediate-mode screen controls in window pixels from the top-left corner. A button
// acts in the pass in which the pointer (the left mouse button or the first finger)
// is released over it, having been pressed over it. Each pass's controls are drawn
// over the UI in the frame that follows.
class ScreenGui {
public:
    explicit ScreenGui(Engine& engine);
    ~ScreenGui();

    // Declares a button; true in the pass it is clicked.
    bool button(Rect rect, std::string_view label);

    // A panel of the runtime itself (a debug overlay), run after the components' ones
    // in every pass until removed.
    using Panel = std::function<void(ScreenGui&)>;
    int addPanel(Panel panel);
    void removePanel(int id);

    // Runs a GUI pass now: the pointer state of this frame, then every IScreenGui.
    void runPass();
    void paint(Renderer& renderer) const;

    struct Control {
        Rect rect;
        std::string label;
        bool pressed = false;
    };
    // The controls declared in the last pass, in order.
    const std::vector<Control>& controls() const { return drawn_; }
    // The centre of the last pass's control with `label`, for scripts and tests.
    bool find(std::string_view label, Vec2& centre) const;

private:
    Engine& engine_;
    std::shared_ptr<bool> alive_;
    // Its slot in the frame order, unbound when this goes.
    FrameSystems::Binding frame_;
    std::vector<Control> building_, drawn_;
    size_t built_ = 0;              // controls of building_ made this frame
    std::vector<IScreenGui*> guis_; // this frame's, kept for its room
    std::vector<std::pair<int, Panel>> panels_;
    int nextPanel_ = 0;
    Vec2 pointer_;
    bool down_ = false, released_ = false;
    Vec2 pressedAt_;
    bool pressValid_ = false;
    // The pointer last pressed was a finger, not the mouse.
    bool byFinger_ = false;
};

} // namespace engine
