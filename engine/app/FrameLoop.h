#pragma once

#include "engine/app/DebugOverlay.h"
#include "engine/app/FrameTimeStats.h"
#include "engine/content/Validator.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/ui/UiPainter.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Input;
class LiveLoop;
class Renderer;
class SceneManager;
class TypeRegistry;
class World;

struct FrameLoopOptions {
    // Objects a scene load builds per frame when frames have a fixed length.
    static constexpr size_t FixedObjectsPerFrame = 1000;
    std::filesystem::path contentDir;
    // Where the key-value store lives; empty: KeyValueStore::defaultDataDir().
    std::filesystem::path dataDir;
    // Erase the store before opening it.
    bool fresh = false;
    // Scene to start in; empty: the first scene of the build list.
    std::string scene;
    // Play in a window (drawing and presenting) instead of headless.
    bool window = false;
    WindowOptions windowOptions;
    // Headless frames last exactly this long; window frames follow the clock unless
    // setFixedFrameTime() is called.
    float headlessFrameTime = 1.0f / 60.0f;
    // Touch controls played with the mouse.
    bool mobile = false;
    // Keys, buttons and touches are let go when the window loses the keyboard focus, since
    // their releases would then never arrive. A script's input does not come from the
    // window, so a scripted run keeps it whatever window takes the focus.
    bool focusLossReleasesInput = true;
    // The internet connection the device reports; unset: probed in a window, online
    // headless (scripts and tests never depend on the machine's network).
    std::optional<bool> online;
    // Print the engine log on standard output / error as it is written.
    bool echoLog = true;
    // Adds scenes beyond the build list's, before the first one loads (the model viewer's).
    std::function<bool(SceneManager&, std::string& error)> addScenes;
    // Registers the component types beyond the engine's own (the game's).
    std::function<void(TypeRegistry&)> registerTypes;
    // Watch the content folder and reload changed files in place (LiveLoop); F5 looks at
    // once and starts watching either way.
    bool watch = false;
    // Objects with these tags keep their place when their scene is reloaded (the player).
    std::vector<std::string> keptOnReload;
    // Checks of the game's own settings files, run when one of them changes.
    std::vector<SettingsCheck> settingsChecks;
};

// Builds the runtime for a content directory and plays it frame by frame, with or
// without a window. Both the interactive game and the script runner drive it.
//
// One frame: window events into Input (window mode), Input::beginFrame, World::step,
// Input::endFrame, the store's commit of the frame's changes, then drawing (3D through
// the world painter, then the UI, then the F3 overlay) and presenting, paced to
// Time::targetFrameRate: frames are due one period after the previous one was due, so
// polling and oversleeping do not lengthen every frame. The sound device is opened
// after the first frame is shown.
class FrameLoop {
public:
    // Clears the frame and draws the 3D world, before the UI is drawn over it.
    // The default is engine::WorldPainter (meshes from the drawing camera).
    using WorldDraw = std::function<void(World&, Renderer&, Vec2 viewportPixels)>;

    explicit FrameLoop(FrameLoopOptions options);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Makes the engine, registers types, opens the store, installs the build list,
    // opens the window when asked and loads the first scene. False with a one-line
    // reason when any of it fails; `noDisplay` is set when the window could not open.
    bool start(std::string& error, bool* noDisplay = nullptr);

    // Whether a window can be shown: a display is named (DISPLAY, WAYLAND_DISPLAY) or a
    // video driver is chosen explicitly (SDL_VIDEODRIVER). False with a reason.
    static bool displayAvailable(std::string& reason);

    // These two need a successful start().
    Engine& engine() { return *engine_; }
    Input& input();
    bool windowed() const { return window_ != nullptr; }
    Window* window() { return window_.get(); }
    Renderer* renderer() { return renderer_.get(); }
    const FrameLoopOptions& options() const { return options_; }

    // Plays one frame. False once the window has been asked to close, the game has
    // asked to quit, or SIGINT or SIGTERM arrived (from start() on; a second one while
    // a frame is still running ends the process at once).
    bool frame();
    // Plays frames until the window closes, or `frames` frames when it is >= 0.
    // Returns the number of frames played.
    long run(long frames = -1);

    // Loads a scene now, by name (letter case ignored). False with a reason.
    bool loadScene(const std::string& name, std::string& error);

    // Fixed length of every following frame, in seconds (> 0). Scene loads then
    // build a fixed number of objects a frame, so they take the same frames on
    // every machine.
    void setFixedFrameTime(float seconds);
    std::optional<float> fixedFrameTime() const { return fixedFrameTime_; }

    // Draws the current state (without playing a frame) and writes it as a PNG.
    // Window mode only.
    bool screenshot(const std::filesystem::path& png, std::string& error);
    // Replaces how the 3D world is drawn each window frame; null clears to a plain colour.
    void setWorldDraw(WorldDraw draw) { worldDraw_ = std::move(draw); }

    // Wall-clock intervals between the starts of successive frames, from the second frame on.
    FrameTimeStats& frameTimes() { return frameTimes_; }
    // Time each window frame spent working (events, step, drawing, presenting), without
    // the pacing wait: what the machine would need to hold the target rate.
    FrameTimeStats& workTimes() { return workTimes_; }
    // Processor time the whole process used per window frame (every thread, the software
    // rasteriser's too): the cost of a frame even on a busy machine.
    FrameTimeStats& cpuTimes() { return cpuTimes_; }
    // Shown and hidden with F3 in the window.
    DebugOverlay& overlay() { return overlay_; }
    // The live reload of changed content files (needs a successful start()).
    LiveLoop& live() { return *live_; }

private:
    void installStopSignals();
    bool openStore(std::string& error);
    bool installContent(std::string& error);
    bool openWindow(std::string& error);
    void pollWindow();
    void draw();
    float nextFrameTime();
    SceneBuild::Budget reloadBudget() const;
    void pace();

    FrameLoopOptions options_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    WorldDraw worldDraw_;
    std::optional<float> fixedFrameTime_;
    bool quit_ = false;
    bool signalsInstalled_ = false;
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> lastFrame_;
    std::optional<Clock::time_point> deadline_; // when the next window frame is due
    bool audioOpened_ = false;
    FrameTimeStats frameTimes_;
    FrameTimeStats workTimes_;
    FrameTimeStats cpuTimes_;
    std::optional<std::clock_t> lastCpu_;
    DebugOverlay overlay_;
    std::unique_ptr<LiveLoop> live_;
    UiPainter uiPainter_; // keeps its lists from frame to frame
};

} // namespace engine
