#include "engine/device/Device.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/device/DeviceIdentifier.h"
#include "engine/device/NetworkProbe.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

extern char** environ;

namespace engine {

bool Device::internetReachable() {
    if (override_) return *override_;
    double now = engine_.world().time().unscaledTime;
    if (!probed_ || now - probedAt_ >= 1.0 || now < probedAt_) {
        bool was = probed_ ? reachableProbe_ : true;
        reachableProbe_ = NetworkProbe::run().reachable();
        if (probed_ && was != reachableProbe_)
            engine_.log().info(reachableProbe_ ? "internet reachable" : "internet not reachable");
        probed_ = true;
        probedAt_ = now;
    }
    return reachableProbe_;
}

const std::string& Device::uniqueIdentifier() {
    if (deviceId_.empty()) {
        std::string error;
        deviceId_ =
            dataDir_.empty() ? randomDeviceIdentifier() : loadOrCreateDeviceIdentifier(dataDir_, error);
        if (!error.empty()) engine_.log().warning(error);
    }
    return deviceId_;
}

int Device::addPauseListener(PauseListener listener) {
    pauseListeners_.emplace_back(++nextListener_, std::move(listener));
    return nextListener_;
}

void Device::removePauseListener(int id) {
    std::erase_if(pauseListeners_, [&](const auto& l) { return l.first == id; });
}

void Device::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // A listener may remove itself (or another) while it is told.
    auto listeners = pauseListeners_;
    for (auto& [id, listener] : listeners)
        if (std::any_of(pauseListeners_.begin(), pauseListeners_.end(),
                        [&](const auto& l) { return l.first == id; }))
            listener(paused);
}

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
        return false;
    }
    // xdg-open hands the address over and returns at once; reap it.
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
}

} // namespace engine
