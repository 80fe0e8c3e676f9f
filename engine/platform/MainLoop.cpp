#include "engine/platform/MainLoop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <memory>

namespace engine::platform {

#if defined(__EMSCRIPTEN__)
void runFrames(std::function<bool()> frame) {
    // Owned by the page's loop for as long as the page runs.
    auto* held = new std::function<bool()>(std::move(frame));
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* f = static_cast<std::function<bool()>*>(arg);
            if (!(*f)()) emscripten_cancel_main_loop();
        },
        held, 0, true);
}
#else
void runFrames(std::function<bool()> frame) {
    while (frame()) {
    }
}
#endif

} // namespace engine::platform
