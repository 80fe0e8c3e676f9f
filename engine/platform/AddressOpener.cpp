#include "engine/platform/AddressOpener.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <fcntl.h>
#include <spawn.h>

#include <cstring>

extern char** environ;
#endif

namespace engine::platform {

#if defined(__EMSCRIPTEN__)
bool openAddress(const std::string& address, int& process, std::string& error) {
    process = 0;
    error.clear();
    // A new tab, cut off from the game's page (which is why the browser reports nothing back).
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, address.c_str());
    return true;
}
#else
bool openAddress(const std::string& address, int& process, std::string& error) {
    std::string arg(address);
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    // A session of its own keeps the browser out of the game's terminal signals; its input is
    // /dev/null so it never reads the game's terminal.
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error = std::string("could not start xdg-open: ") + std::strerror(rc);
        return false;
    }
    process = pid;
    return true;
}
#endif

} // namespace engine::platform
