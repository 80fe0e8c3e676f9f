/*
 * Calls the page's gameKeepFiles function when the page defines one; outside the browser it does
 * nothing.
 */
#include "engine/platform/KeptFiles.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine::platform {

#if defined(__EMSCRIPTEN__)
void keepFiles() {
    EM_ASM({
        if (typeof Module.gameKeepFiles == 'function') Module.gameKeepFiles();
    });
}
#else
void keepFiles() {}
#endif

} // namespace engine::platform
