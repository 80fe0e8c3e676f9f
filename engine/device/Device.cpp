/*
 * Gives the game its view of the device: network reachability, a lasting identifier, pause
 * notifications and the opening of web or store addresses. Reachability and the identifier are
 * worked out on demand and cached. An opened address may leave a child process behind, which
 * openAddress records and a callback bound to the world's frame systems collects later without
 * blocking. Failed attempts from both places add to the same counter.
 */
#include "engine/device/Device.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/device/DeviceIdentifier.h"
#include "engine/device/NetworkProbe.h"
#include "engine/platform/AddressOpener.h"

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {

Device::Device(Engine& engine) : engine_(engine), alive_(std::make_shared<bool>(true)) {
    // The callback holds only a weak reference to the flag, so it does not prolong the flag's
    // life. It touches this object only while the flag exists and is true, which the destructor
    // ends.
    std::weak_ptr<bool> alive = alive_;
    frame_ = engine_.world().systems().bind("device", [this, alive](float) {
        if (auto a = alive.lock(); a && *a) reapOpeners();
    });
}

Device::~Device() {
    *alive_ = false;
}

bool Device::internetReachable() {
    if (override_) return *override_;
    double now = engine_.world().time().unscaledTime;
    // A probe is reused for one second of unscaled time: after one at 10.0, a call at 10.5 gets
    // the stored answer and one at 11.0 probes again. A clock that went backwards also forces a
    // probe.
    if (!probed_ || now - probedAt_ >= 1.0 || now < probedAt_) {
        bool was = probed_ ? reachableProbe_ : true;
        reachableProbe_ = NetworkProbe::run().reachable();
        // The first probe sets the baseline and logs nothing; later ones log only a change.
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
    // The counter is raised first, so the stored id and the one returned below are the same.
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
    for (auto& entry : listeners) {
        int id = entry.first;
        if (std::any_of(pauseListeners_.begin(), pauseListeners_.end(),
                        [id](const auto& l) { return l.first == id; }))
            entry.second(paused);
    }
}

bool Device::isOpenableAddress(std::string_view address) {
    // substr shortens the count when the address is shorter than the prefix, so short input simply
    // does not match. The comparison is case-sensitive.
    auto startsWith = [&](std::string_view p) { return address.substr(0, p.size()) == p; };
    if (!(startsWith("https://") || startsWith("http://") || startsWith("market://"))) return false;
    // Read as unsigned so that bytes above 0x7f, as in UTF-8 text, do not turn negative and get
    // refused as control characters.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false; // no spaces or control characters
    return true;
}

// True means the request was accepted or the opener started, not that the page appeared; a later
// failure shows up in reapOpeners. Log lines name the page and leave out the address.
bool Device::openAddress(std::string_view address, std::string_view page) {
    if (!isOpenableAddress(address)) {
        engine_.log().warning("not opening " + std::string(page) +
                              ": only web and store addresses are opened");
        ++failedOpens_;
        return false;
    }
    // Recorded before launching, so the list also holds addresses whose launch is switched off or
    // fails.
    opened_.emplace_back(address);
    if (!launch_) {
        engine_.log().info("open address: " + std::string(page));
        return true;
    }
    int process = 0;
    std::string error;
    if (!platform::openAddress(std::string(address), process, error)) {
        engine_.log().warning(error + " for " + std::string(page));
        ++failedOpens_;
        return false;
    }
    if (process > 0) openers_.push_back({process, std::string(page)});
    return true;
}

void Device::reapOpeners() {
    for (size_t i = 0; i < openers_.size();) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs, so the frame never waits. Collecting ended
        // children also keeps them from lingering as zombies.
        pid_t done = waitpid(openers_[i].pid, &status, WNOHANG);
        if (done == 0) {
            ++i;
            continue;
        }
        bool failed = done == openers_[i].pid &&
                      ((WIFEXITED(status) && WEXITSTATUS(status) != 0) || WIFSIGNALED(status));
        if (failed) ++failedOpens_;
        if (done == openers_[i].pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            engine_.log().warning("could not open " + openers_[i].page + " (xdg-open exited with " +
                                  std::to_string(WEXITSTATUS(status)) + ")");
        else if (done == openers_[i].pid && WIFSIGNALED(status))
            engine_.log().warning("could not open " + openers_[i].page + " (xdg-open ended by signal " +
                                  std::to_string(WTERMSIG(status)) + ")");
        // Ended, or no longer ours to wait for (done < 0): either way it is gone.
        openers_[i] = std::move(openers_.back());
        openers_.pop_back();
    }
}

} // namespace engine
