#include "engine/device/Device.h"

#include "engine/core/Engine.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <string>

extern char** environ;

namespace engine {

bool Device::isOpenableAddress(std::string_view address) {
    auto startsWith = [&](std::string_view p) { return address.substr(0, p.size()) == p; };
    if (!(startsWith("https://") || startsWith("http://") || startsWith("market://"))) return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false; // no spaces or control characters
    return true;
}

bool Device::openAddress(std::string_view address) {
    if (!isOpenableAddress(address)) {
        engine_.log().warning("not opening \"" + std::string(address) +
                              "\": only web and store addresses are opened");
        ++failedOpens_;
        return false;
    }
    opened_.emplace_back(address);
    if (!launch_) {
        engine_.log().info("open address: " + std::string(address));
        return true;
    }
    std::string arg(address);
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        engine_.log().warning("could not start xdg-open for " + arg);
        ++failedOpens_;
        return false;
    }
    // xdg-open hands the address over and returns at once; reap it. A failure
    // exit means no browser took the address.
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    engine_.log().warning("no program could open " + arg + " (xdg-open " +
                          (WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status))
                                             : std::string("did not finish")) +
                          ")");
    ++failedOpens_;
    return false;
}

} // namespace engine
