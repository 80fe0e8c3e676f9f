#pragma once

#include "engine/math/Vec2.h"
#include "engine/platform/WindowEvent.h"

#include <SDL_events.h>

#include <optional>

namespace engine {

// Turns SDL events into WindowEvents. Kept apart from Window so the mapping can be
// checked with hand-made SDL_Events, without a display.
class SdlEventTranslator {
public:
    // windowSize is the window in SDL's (point) coordinates, drawableSize the same window
    // in pixels; mouse positions are scaled from one to the other so they match what the
    // renderer draws on high-density screens. Events the engine does not use give nullopt.
    static std::optional<WindowEvent> translate(const SDL_Event& event, Vec2 windowSize, Vec2 drawableSize);

    // SDL's name for a key code, lower-cased ("Left Shift" -> "left shift").
    static std::string keyName(SDL_Keycode key);
};

} // namespace engine
