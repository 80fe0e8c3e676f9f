/*
 * Opens the SDL window with its OpenGL context, hands out input events and shows finished frames.
 * create does the work that can fail and builds a Window only when window and context are both
 * ready; each early return first gives back what was acquired so far. pollEvents runs every SDL
 * event through SdlEventTranslator with the sizes of the moment, and records a quit request that
 * stays set for the object's life.
 */
#include "engine/platform/Window.h"

#include "engine/platform/GlApi.h"
#include "engine/platform/GlDriverPin.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlEventTranslator.h"

#include <SDL.h>

namespace engine {

namespace {

// SDL messages occasionally span lines; callers log the reason as one line.
std::string sdlError(const char* what) {
    // SDL keeps only its latest error, so create calls this before the cleanup, whose own SDL
    // calls could replace the message.
    std::string message = std::string(what) + ": " + SDL_GetError();
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    return message;
}

} // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options, std::string& error) {
    if (options.width < 1 || options.height < 1) {
        error = "cannot open a window of " + std::to_string(options.width) + "x" +
                std::to_string(options.height) + " pixels";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdlError("cannot start the video system");
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; a game running
    // there would look like it started while the player sees no window. Only use them
    // when asked for by name (SDL_VIDEODRIVER=offscreen draws headless, e.g. on CI).
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && !(requested && *requested)) {
        error = "cannot open a window: no display found (SDL could only start its " + driver +
                " video driver; set SDL_VIDEODRIVER=" + driver + " to draw without a display)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // OpenGL 3.3 core, or OpenGL ES 3.0 (WebGL2) in the browser.
    const int neededMinor = platform::glesContext ? 0 : 3;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, neededMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        platform::glesContext ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window) {
        error = sdlError("cannot create the window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Creating the context also makes it current, which the version queries below depend on.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = sdlError("cannot create an OpenGL 3.3 core context");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Version 3.2 becomes 32 and is refused against 33, while 4.1 becomes 41 and passes; the
    // browser needs 30. If a driver does not know the queries, both numbers stay 0 and it is
    // refused too.
    if (major * 10 + minor < 30 + neededMinor) {
        error = "the OpenGL driver offers version " + std::to_string(major) + "." + std::to_string(minor) +
                ", 3." + std::to_string(neededMinor) + " is needed";
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Not every driver can sync to the display; running unsynced is harmless.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    pinGlDrivers();
    return std::unique_ptr<Window>(new Window(window, context, driver));
}

Window::~Window() {
    // The context is released from the thread before it is deleted, and deleted before the window
    // it draws to; the video subsystem, started first in create, stops last.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::pollEvents(std::vector<WindowEvent>& events) {
    events.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        int w = 0, h = 0;
        // The sizes are read again for each event, since the window may change while the queue is
        // being drained.
        SDL_GetWindowSize(window_, &w, &h);
        auto translated =
            SdlEventTranslator::translate(event, {static_cast<float>(w), static_cast<float>(h)}, size());
        if (!translated) continue;
        // Nothing resets quit_, so from here on each call returns false, yet it still drains the
        // queue and fills `events`.
        if (translated->type == WindowEvent::Type::Quit) quit_ = true;
        events.push_back(std::move(*translated));
    }
    return !quit_;
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

} // namespace engine
