#pragma once

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <string_view>

namespace engine {

// Mesa unloads its driver and GLX/EGL vendor libraries when the window's display closes.
// LeakSanitizer then sees their static tables vanish and reports every block those
// pointed to as leaked, from an "<unknown module>" that no suppression can name.
// Marking the loaded GL libraries RTLD_NODELETE keeps them mapped until exit, so those
// blocks stay reachable. Window calls it once its GL context exists.
inline void pinGlDrivers() {
#if !defined(__EMSCRIPTEN__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            std::string_view name =
                path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
            bool gl = name.ends_with("_dri.so") || name.starts_with("libEGL") || name.starts_with("libGLX");
            if (gl)
                if (void* handle = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(handle);
            return 0;
        },
        nullptr);
#endif
}

} // namespace engine
