/*
 * Maps one SDL event to at most one WindowEvent, keeping no state between calls. translate fills
 * only the fields that belong to the event's type and leaves the rest as constructed. Positions
 * and movements of both mouse and fingers come out in drawable pixels, but by two routes: the
 * mouse's are scaled from window points, the fingers' from fractions of the window.
 */
#include "engine/platform/SdlEventTranslator.h"

#include <SDL_keyboard.h>

namespace engine {

namespace {

// SDL counts left 1, middle 2, right 3, so right and middle change places here, and subtracting
// one only suits the extra buttons.
int buttonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return sdlButton - 1; // X1 -> 3, X2 -> 4
    }
}

} // namespace

std::string SdlEventTranslator::keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    // Only ASCII capitals are lowered, so the bytes of a multi-byte UTF-8 name stay intact.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::optional<WindowEvent> SdlEventTranslator::translate(const SDL_Event& event, Vec2 windowSize,
                                                         Vec2 drawableSize) {
    // An 800-point window drawn at 1600 pixels gives a scale of 2, so a mouse x of 100 becomes
    // 200. A window size of zero falls back to 1 instead of dividing by zero.
    Vec2 scale{windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f,
               windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f};
    auto toPixels = [&](float x, float y) { return Vec2{x * scale.x, y * scale.y}; };

    WindowEvent out;
    switch (event.type) {
    case SDL_QUIT:
        out.type = WindowEvent::Type::Quit;
        return out;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = WindowEvent::Type::Resize;
            // The event itself carries the size in points, so the pixel size passed in by the
            // caller is used.
            out.size = drawableSize;
            return out;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.type = WindowEvent::Type::FocusGained;
            return out;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.type = WindowEvent::Type::FocusLost;
            return out;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            out.type = WindowEvent::Type::Hidden;
            return out;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            out.type = WindowEvent::Type::Shown;
            return out;
        default:
            return std::nullopt;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = event.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        out.key = keyName(event.key.keysym.sym);
        out.repeat = event.key.repeat != 0;
        // SDL gives an empty name for a key it cannot name; such presses and releases are dropped.
        if (out.key.empty()) return std::nullopt;
        return out;
    case SDL_TEXTINPUT:
        out.type = WindowEvent::Type::TextInput;
        out.text = event.text.text;
        return out;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type =
            event.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::MouseDown : WindowEvent::Type::MouseUp;
        out.button = buttonIndex(event.button.button);
        out.position = toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        return out;
    case SDL_MOUSEMOTION:
        out.type = WindowEvent::Type::MouseMove;
        out.position = toPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        out.delta = toPixels(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
        return out;
    case SDL_MOUSEWHEEL: {
        // The flip undoes a reversed direction, so a reported -1 becomes 1. Wheel steps are not
        // window distances, so they skip the point-to-pixel scaling.
        float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out.type = WindowEvent::Type::MouseWheel;
        out.delta = {event.wheel.preciseX * flip, event.wheel.preciseY * flip};
        return out;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        out.type = event.type == SDL_FINGERDOWN ? WindowEvent::Type::FingerDown
                   : event.type == SDL_FINGERUP ? WindowEvent::Type::FingerUp
                                                : WindowEvent::Type::FingerMove;
        out.fingerId = static_cast<std::int64_t>(event.tfinger.fingerId);
        // Touch coordinates arrive normalised to 0..1 over the window.
        out.position = {event.tfinger.x * drawableSize.x, event.tfinger.y * drawableSize.y};
        out.delta = {event.tfinger.dx * drawableSize.x, event.tfinger.dy * drawableSize.y};
        return out;
    default:
        return std::nullopt;
    }
}

} // namespace engine
