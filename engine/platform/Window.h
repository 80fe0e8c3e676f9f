#pragma once

#include "engine/math/Vec2.h"
#include "engine/platform/WindowEvent.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Game";
    bool resizable = true;
    bool vsync = true;
    // Create the window unmapped; drawing and screenshots still work (used by tests).
    bool hidden = false;
};

// An SDL2 window with a current OpenGL 3.3 core context. One per process: SDL's event
// queue is shared, so a second window would steal the first one's events.
// Create the Renderer after the window and destroy it before.
class Window {
public:
    // Returns nullptr and a one-line reason when there is no display, the window cannot
    // be created or the driver offers no OpenGL 3.3 core context. SDL's display-less
    // drivers (offscreen, dummy) count as no display unless SDL_VIDEODRIVER names them.
    static std::unique_ptr<Window> create(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels (may exceed the requested size on high-density screens).
    Vec2 size() const;
    // Replaces `events` with everything that arrived since the last call. Returns false
    // once the user asked to quit (the Quit event itself is still delivered).
    bool pollEvents(std::vector<WindowEvent>& events);
    bool quitRequested() const { return quit_; }
    // SDL's video driver in use ("x11", "wayland", "offscreen"...), for logs.
    const std::string& videoDriver() const { return driver_; }
    // Shows the frame drawn since the last present.
    void present();

private:
    Window(SDL_Window* window, void* context, std::string driver)
        : window_(window), context_(context), driver_(std::move(driver)) {}

    SDL_Window* window_;
    void* context_; // SDL_GLContext
    std::string driver_;
    bool quit_ = false;
};

} // namespace engine
