#pragma once

namespace engine {

class Engine;

// The window's ad debug overlay, toggled with F4: a switch per network and format for
// "ready", "load fails" and "show fails", and a flight-mode switch that takes the
// internet connection away, all taking effect while the game runs.
class AdDebugOverlay {
public:
    explicit AdDebugOverlay(Engine& engine);
    ~AdDebugOverlay();
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

private:
    Engine& engine_;
    int panel_ = 0;
    bool visible_ = false;
};

} // namespace engine
