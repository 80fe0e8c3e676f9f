#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace engine::render_test {

// Mesa unloads its DRI driver when the window's display closes. LeakSanitizer then sees
// the driver's static tables vanish and reports every block they pointed to as leaked,
// from an "<unknown module>" that no suppression can name. Marking the loaded drivers
// RTLD_NODELETE keeps them mapped until exit, so those blocks stay reachable.
// Call after a window (and so a GL context) exists.
inline void pinGlDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            size_t length = name ? std::strlen(name) : 0;
            if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0)
                if (void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
            return 0;
        },
        nullptr);
}

} // namespace engine::render_test
