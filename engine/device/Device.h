#pragma once

#include "engine/core/FrameSystems.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// What the game may ask of the device it runs on. The platform layer sets the
// values at start-up; a desktop run is not mobile.
class Device {
public:
    // Collects finished address openers at the end of every frame.
    explicit Device(Engine& engine);
    ~Device();

    // True on a phone or tablet.
    bool isMobile() const { return mobile_; }
    void setMobile(bool mobile) { mobile_ = mobile; }

    // Whether the device can reach the internet (mobile data or a local network).
    // Without an override, the desktop's interfaces and routes are probed (see
    // NetworkProbe) at most once a second of real time; an override (a command-line
    // flag, a test, the debug overlay's flight-mode switch) decides alone.
    bool internetReachable();
    void setInternetReachable(bool reachable) { override_ = reachable; }
    void setReachabilityOverride(std::optional<bool> reachable) { override_ = reachable; }
    std::optional<bool> reachabilityOverride() const { return override_; }

    // The installation's random identifier, kept in the data directory (see
    // DeviceIdentifier); without a data directory it lasts for the run.
    const std::string& uniqueIdentifier();
    void setDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }

    // The application's identifier, as store pages name it.
    const std::string& applicationIdentifier() const { return applicationId_; }
    void setApplicationIdentifier(std::string id) { applicationId_ = std::move(id); }

    // Screen size in pixels (the window's drawable size; 1280 x 720 headless).
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }

    // The application went to the background (window minimised or focus lost: true)
    // or came back (false). Listeners are told once per change.
    using PauseListener = std::function<void(bool paused)>;
    int addPauseListener(PauseListener listener);
    void removePauseListener(int id);
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Hands an http(s) or store address to the platform's browser. The address
    // is passed as one argument to the opener program, never through a shell;
    // anything that is not a plain web or store address is refused with a log
    // line. With launching off (headless runs, tests) the address is only noted.
    // The opener runs detached in a session of its own and is never waited for:
    // reapOpeners() collects the ones that have ended, without blocking.
    // False when the address was refused or the opener could not be started.
    // The log names the kind of `page` only: an address may carry the app's
    // store identifier or a tracking parameter.
    bool openAddress(std::string_view address, std::string_view page = "a web page");
    // Collects finished openers (called once a frame); one that failed is logged. Openers still
    // running when the game exits are reaped by the system.
    void reapOpeners();
    size_t runningOpeners() const { return openers_.size(); }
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
    std::optional<bool> override_;
    bool probed_ = false;
    bool reachableProbe_ = true;
    double probedAt_ = 0;
    std::string deviceId_;
    std::filesystem::path dataDir_;
    std::string applicationId_ = "com.storygame.ournewhome";
    int screenWidth_ = 1280, screenHeight_ = 720;
    bool paused_ = false;
    int nextListener_ = 0;
    std::vector<std::pair<int, PauseListener>> pauseListeners_;
    bool launch_ = false;
    bool keepAwake_ = false;
    bool quitRequested_ = false;
    std::shared_ptr<bool> alive_;
    // Its slot in the frame order, unbound when this goes.
    FrameSystems::Binding frame_;
    size_t failedOpens_ = 0;
    std::vector<std::string> opened_;
    struct Opener {
        int pid;
        std::string page;
    };
    std::vector<Opener> openers_;
};

} // namespace engine
