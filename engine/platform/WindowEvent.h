#pragma once

#include "engine/math/Vec2.h"

#include <cstdint>
#include <string>

namespace engine {

// One raw event from the window system, already translated from SDL. Positions and
// deltas are in drawable pixels with a top-left origin, the same space the renderer's
// UI drawing uses, so hit tests need no conversion.
struct WindowEvent {
    enum class Type {
        Quit,        // the user asked to close the window
        Resize,      // drawable size changed; `size` holds the new size
        KeyDown,     // `key`, `repeat`
        KeyUp,       // `key`
        TextInput,   // `text` (UTF-8)
        MouseDown,   // `button`, `position`
        MouseUp,     // `button`, `position`
        MouseMove,   // `position`, `delta`
        MouseWheel,  // `delta`: x to the right, y away from the user (scroll up is positive)
        FingerDown,  // `fingerId`, `position`
        FingerMove,  // `fingerId`, `position`, `delta`
        FingerUp,    // `fingerId`, `position`
        FocusGained, // keyboard focus came back to the window
        FocusLost,   // keyboard focus left; held keys will not report KeyUp
        Hidden,      // the window was minimised or hidden: the game is in the background
        Shown,       // the window is shown again
    };

    Type type = Type::Quit;
    // SDL key name in lower case: "w", "space", "left shift", "escape", "up", "f1".
    std::string key;
    // True when a held key generated this KeyDown by auto-repeat.
    bool repeat = false;
    std::string text;
    // 0 left, 1 right, 2 middle, 3 and up for extra buttons.
    int button = 0;
    std::int64_t fingerId = 0;
    Vec2 position;
    Vec2 delta;
    Vec2 size;
};

} // namespace engine
