#include "engine/app/FrameLoop.h"

#include "engine/EngineTypes.h"
#include "engine/ads/AdDebugOverlay.h"
#include "engine/app/LiveLoop.h"
#include "engine/assets/Diagnostics.h"
#include "engine/audio/Audio.h"
#include "engine/content/BuildList.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/platform/KeptFiles.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene3d/WorldPainter.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace engine {

namespace fs = std::filesystem;

namespace {

// SIGINT or SIGTERM received and not yet acted on. A signal handler can only reach state like
// this; the frame loop reads it at the end of every frame.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) {
    // A second one while the first waits for the frame to end (a frame that hangs): stop now.
    if (stopSignal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    stopSignal = signal;
}

} // namespace

FrameLoop::FrameLoop(FrameLoopOptions options) : options_(std::move(options)) {
    auto painter = std::make_shared<WorldPainter>();
    worldDraw_ = [painter](World& world, Renderer& renderer, Vec2 viewport) {
        painter->draw(world, renderer, viewport);
    };
}

FrameLoop::~FrameLoop() {
    if (signalsInstalled_) {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
    }
    // The world and the facilities may hold GPU-backed assets: let them go while
    // the window's context still exists, then the renderer, then the window.
    live_.reset();
    engine_.reset();
    renderer_.reset();
    window_.reset();
}

Input& FrameLoop::input() {
    return engine_->get<Input>();
}

bool FrameLoop::start(std::string& error, bool* noDisplay) {
    if (noDisplay) *noDisplay = false;
    engine_ = std::make_unique<Engine>();
    engine_->log().setEcho(options_.echoLog);
    registerEngine(*engine_);
    if (options_.registerTypes) options_.registerTypes(engine_->types());

    Input& in = input();
    in.setMobile(options_.mobile);
    Device& device = engine_->get<Device>();
    device.setMobile(options_.mobile);
    if (options_.online)
        device.setReachabilityOverride(*options_.online);
    else if (!options_.window)
        device.setReachabilityOverride(true);
    device.setScreenSize(options_.windowOptions.width, options_.windowOptions.height);
    Vec2 screen{static_cast<float>(options_.windowOptions.width),
                static_cast<float>(options_.windowOptions.height)};
    in.setScreenSize(screen);
    engine_->get<EventSystem>().setScreenSize(screen);
    if (!options_.window) setFixedFrameTime(options_.headlessFrameTime);
    installStopSignals();

    // The window first: without a display nothing else is worth doing.
    if (options_.window && !openWindow(error)) {
        if (noDisplay) *noDisplay = true;
        return false;
    }
    if (!openStore(error)) return false;
    if (!installContent(error)) return false;

    SceneManager& scenes = engine_->world().scenes();
    if (options_.addScenes && !options_.addScenes(scenes, error)) return false;
    std::string first = options_.scene.empty() ? scenes.nameOf(0) : options_.scene;
    if (!loadScene(first, error)) return false;
    SceneReload::Options reload;
    reload.contentDir = options_.contentDir;
    reload.keptTags = options_.keptOnReload;
    reload.settingsChecks = options_.settingsChecks;
    live_ = std::make_unique<LiveLoop>(*engine_, std::move(reload));
    live_->setPolling(options_.watch);
    return true;
}

void FrameLoop::installStopSignals() {
    if (signalsInstalled_) return;
    // Installed before the window opens, so the window library leaves these signals to us.
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
    signalsInstalled_ = true;
}

bool FrameLoop::openStore(std::string& error) {
    fs::path dir = options_.dataDir.empty() ? KeyValueStore::defaultDataDir() : options_.dataDir;
    fs::path file = KeyValueStore::defaultFile(dir);
    engine_->get<Device>().setDataDir(dir);
    if (options_.fresh) {
        // Only the store's own files: the data directory may hold anything else.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::error_code ec;
            fs::path p = file;
            p += suffix;
            fs::remove(p, ec);
            if (ec) {
                error = "cannot erase " + p.string() + " for --fresh: " + ec.message();
                return false;
            }
        }
    }
    engine_->set<KeyValueStore>(KeyValueStore::open(file, engine_->log()));
    return true;
}

bool FrameLoop::installContent(std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(options_.contentDir, ec)) {
        error = "content directory " + options_.contentDir.string() + " does not exist";
        return false;
    }
    Diagnostics diagnostics;
    if (!BuildList::install(*engine_, options_.contentDir, diagnostics)) {
        error = "cannot use the build list of " + options_.contentDir.string();
        for (size_t i = 0; i < diagnostics.all().size(); ++i)
            error += (i ? "; " : ": ") + diagnostics.all()[i].text();
        return false;
    }
    // Entries left out of a usable list are worth seeing in the log.
    diagnostics.writeTo(engine_->log());
    if (engine_->world().scenes().sceneCount() == 0) {
        error = "the build list of " + options_.contentDir.string() + " lists no scene";
        return false;
    }
    return true;
}

bool FrameLoop::displayAvailable(std::string& reason) {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // SDL falls back to an invisible off-screen driver when there is no display;
    // a game nobody can see would then play forever. An explicit driver choice is respected.
    if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER")) return true;
    reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

bool FrameLoop::openWindow(std::string& error) {
    if (!displayAvailable(error)) return false;
    window_ = Window::create(options_.windowOptions, error);
    if (!window_) return false;
    renderer_ = Renderer::create(error);
    if (!renderer_) {
        window_.reset();
        return false;
    }
    input().setScreenSize(window_->size());
    engine_->get<EventSystem>().setScreenSize(window_->size());
    // A player at the window gets store and web pages in the browser; headless runs only note them.
    engine_->get<Device>().setLaunchAddresses(true);
    // F4 in the window: the ad networks' behaviour and flight mode, switched while playing.
    engine_->get<AdDebugOverlay>();
    return true;
}

bool FrameLoop::loadScene(const std::string& name, std::string& error) {
    SceneManager& scenes = engine_->world().scenes();
    int index = scenes.indexOf(name);
    if (index < 0) {
        error = "no scene named \"" + name + "\" in the build list (scenes:";
        for (size_t i = 0; i < scenes.sceneCount(); ++i)
            error += (i ? ", " : " ") + scenes.nameOf(static_cast<int>(i));
        error += ")";
        return false;
    }
    std::string reason;
    if (!scenes.loadScene(index, &reason)) {
        error =
            "scene \"" + scenes.nameOf(index) + "\" failed to load" + (reason.empty() ? "" : ": " + reason);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- frames

float FrameLoop::nextFrameTime() {
    Clock::time_point now = Clock::now();
    float measured = 1.0f / 60.0f;
    if (lastFrame_) {
        std::chrono::duration<double> interval = now - *lastFrame_;
        measured = static_cast<float>(interval.count());
        frameTimes_.add(interval.count());
        overlay_.addFrameTime(interval.count());
    }
    lastFrame_ = now;
    return fixedFrameTime_ ? *fixedFrameTime_ : measured;
}

void FrameLoop::pollWindow() {
    std::vector<WindowEvent> events;
    if (!window_->pollEvents(events)) quit_ = true;
    Input& in = input();
    EventSystem& ui = engine_->get<EventSystem>();
    Device& device = engine_->get<Device>();
    for (const WindowEvent& e : events) {
        ui.handle(e);
        if (e.type != WindowEvent::Type::FocusLost || options_.focusLossReleasesInput) in.handle(e);
        // The game is paused while it is in the background, as a phone app is. Only
        // hiding or minimising the window counts: another window taking the keyboard
        // focus (a dialog, the desktop) leaves the game in view and running.
        if (e.type == WindowEvent::Type::Hidden) device.setPaused(true);
        if (e.type == WindowEvent::Type::Shown) device.setPaused(false);
        if (e.type == WindowEvent::Type::Resize)
            device.setScreenSize(static_cast<int>(e.size.x), static_cast<int>(e.size.y));
    }
}

bool FrameLoop::frame() {
    if (quit_) return false;
    // The frame starts before polling, so the time events take counts in the frame.
    float dt = nextFrameTime();
    if (window_) pollWindow();
    Input& in = input();
    World& world = engine_->world();
    in.beginFrame();
    live_->beforeStep(reloadBudget());
    world.step(dt);
    live_->afterStep();
    if (window_ && in.keyDown("f3")) overlay_.toggle();
    if (in.keyDown("f5")) {
        live_->checkNow();
        live_->setPolling(true);
    }
    in.endFrame();
    // What the frame changed in the store reaches the file together, or not at all.
    if (auto* store = engine_->find<KeyValueStore>()) {
        bool changed = store->uncommitted();
        store->commit();
        // Where the files live in memory (the browser), the platform keeps them now.
        if (changed) platform::keepFiles();
    }
    if (window_) {
        draw();
        window_->present();
        live_->frameEnd();
        workTimes_.add(std::chrono::duration<double>(Clock::now() - *lastFrame_).count());
        std::clock_t cpu = std::clock();
        if (lastCpu_) cpuTimes_.add(static_cast<double>(cpu - *lastCpu_) / CLOCKS_PER_SEC);
        lastCpu_ = cpu;
        pace();
        // Opening the sound device takes a while; the first picture is shown before it.
        if (!audioOpened_) {
            audioOpened_ = true;
            std::string soundError;
            engine_->get<Audio>().openDevice(soundError);
        }
    }
    if (!window_) live_->frameEnd();
    Device& device = engine_->get<Device>();
    device.reapOpeners();
    // The game may ask to close (a quit button), and so may the system.
    if (device.quitRequested()) quit_ = true;
    if (int signal = stopSignal; signal != 0 && !quit_) {
        engine_->log().info(std::string("quitting on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        quit_ = true;
    }
    return !quit_;
}

SceneBuild::Budget FrameLoop::reloadBudget() const {
    // As a scene load's: a fixed share of objects with fixed frames, else the frame budget.
    SceneBuild::Budget budget;
    if (fixedFrameTime_) {
        budget.objects = FrameLoopOptions::FixedObjectsPerFrame;
    } else {
        double seconds = engine_->world().scenes().frameBudget();
        budget.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(0.0, seconds)));
    }
    return budget;
}

void FrameLoop::setFixedFrameTime(float seconds) {
    fixedFrameTime_ = seconds;
    engine_->world().scenes().setObjectsPerFrame(FrameLoopOptions::FixedObjectsPerFrame);
}

long FrameLoop::run(long frames) {
    long played = 0;
    while (frames < 0 || played < frames) {
        bool open = frame();
        ++played;
        if (!open) break;
    }
    return played;
}

void FrameLoop::draw() {
    Vec2 size = window_->size();
    if (worldDraw_)
        worldDraw_(engine_->world(), *renderer_, size);
    else
        renderer_->beginFrame(size, Color{0.08f, 0.09f, 0.11f, 1});
    RenderStats worldStats = renderer_->stats();
    if (overlay_.visible()) overlay_.drawShapes(*renderer_, engine_->world());
    uiPainter_.paintFrame(*renderer_, engine_->world(), size);
    if (overlay_.visible()) overlay_.drawPanel(*renderer_, engine_->world(), worldStats);
    if (live_->panel().visible()) live_->panel().draw(*renderer_, size.x);
    renderer_->endFrame();
}

void FrameLoop::pace() {
    int target = engine_->world().time().targetFrameRate;
    if (target <= 0 || !lastFrame_ || platform::hostPacesFrames) {
        deadline_.reset();
        return;
    }
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
    // Frames are due at a steady beat, one period after the previous frame's due time,
    // so the time spent polling and oversleeping does not add to every frame. A frame
    // that is already late waits for nothing and the beat starts again from it, rather
    // than rushing the next frames to catch up.
    Clock::time_point due = (deadline_ ? *deadline_ : *lastFrame_) + period;
    Clock::time_point now = Clock::now();
    if (due <= now)
        due = now;
    else
        std::this_thread::sleep_until(due);
    deadline_ = due;
}

bool FrameLoop::screenshot(const fs::path& png, std::string& error) {
    if (!window_) {
        error = "no window to take a screenshot of (headless)";
        return false;
    }
    draw();
    bool ok = renderer_->saveScreenshot(png, error);
    window_->present();
    return ok;
}

} // namespace engine
