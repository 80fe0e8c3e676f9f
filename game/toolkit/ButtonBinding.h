#pragma once

namespace engine {
class Button;
class Image;
} // namespace engine

namespace game {

class _UIPresser;

// The parts of the contextual action button that the components binding it
// work on. The button's parent object is the frame shown and hidden with it.
struct ButtonBinding {
    static engine::Image* image(const engine::Button& button);
    static _UIPresser* presser(const engine::Button& button);
    // Activates or deactivates the button's object and its parent's object.
    static void show(engine::Button& button, bool visible);
};

} // namespace game
