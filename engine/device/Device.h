#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// What the game may ask of the device it runs on. The platform layer sets the
// values at start-up; a desktop run is not mobile.
class Device {
public:
    explicit Device(Engine& engine) : engine_(engine) {}

    // True on a phone or tablet.
    bool isMobile() const { return mobile_; }
    void setMobile(bool mobile) { mobile_ = mobile; }

    // Whether the device can reach the internet (mobile data or a local network).
    bool internetReachable() const { return reachable_; }
    void setInternetReachable(bool reachable) { reachable_ = reachable; }

    // Hands an http(s) or store address to the platform's browser. The address
    // is passed as one argument to the opener program, never through a shell;
    // anything that is not a plain web or store address is refused with a log
    // line. With launching off (headless runs, tests) the address is only noted.
    // False when the address was refused or no program could open it.
    bool openAddress(std::string_view address);
    const std::vector<std::string>& openedAddresses() const { return opened_; }
    void setLaunchAddresses(bool launch) { launch_ = launch; }
    // Opens that did not happen (a refused address, no opener program, or the
    // opener reporting that nothing could show the address), counted since
    // start; a caller compares the count before and after to tell the player.
    size_t failedOpens() const { return failedOpens_; }

    // Keeps the screen from dimming or sleeping while the game runs.
    void keepAwake(bool on) { keepAwake_ = on; }
    bool keptAwake() const { return keepAwake_; }

    // Asks the application to close at the end of the frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    static bool isOpenableAddress(std::string_view address);

private:
    Engine& engine_;
    bool mobile_ = false;
    bool reachable_ = true;
    bool launch_ = false;
    bool keepAwake_ = false;
    bool quitRequested_ = false;
    size_t failedOpens_ = 0;
    std::vector<std::string> opened_;
};

} // namespace engine
