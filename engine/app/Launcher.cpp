/*
 * Turns a parsed command line into one of several runs and an exit code. Help, validation and the
 * verb list finish early, without a FrameLoop; the other modes fill in FrameLoopOptions, start a
 * loop and then either hand it to a ScriptRunner or play frames through platform::runFrames.
 * Statistics and the screenshot come after the frames, from the same loop.
 */
#include "engine/app/Launcher.h"
#include "engine/platform/MainLoop.h"

#include "engine/app/ModelViewer.h"
#include "engine/core/SceneManager.h"

#include "engine/EngineTypes.h"
#include "engine/app/CommandLine.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/ScriptVerbs.h"
#include "engine/content/Validator.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace fs = std::filesystem;

fs::path Launcher::contentDir(const fs::path& option, const fs::path& builtIn) {
    if (!option.empty()) return option;
    // A variable that is set but empty counts as unset, so the built-in directory is used.
    if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && *env) return env;
    return builtIn;
}

int Launcher::main(const std::vector<std::string>& args, const LaunchSetup& setup, std::ostream& out,
                   std::ostream& err) {
    CommandLine cl;
    std::string error;
    if (!CommandLine::parse(args, cl, error)) {
        err << "game: " << error << "\n" << CommandLine::usage();
        return CannotRun;
    }
    if (cl.mode == CommandLine::Mode::Help) {
        out << CommandLine::usage();
        return Passed;
    }
    fs::path content = contentDir(cl.contentDir, setup.defaultContentDir);

    if (cl.mode == CommandLine::Mode::Validate) {
        // Checking content needs the component types but no store, window or scene, so a bare
        // Engine with the same registrations as a real run is enough.
        Engine engine;
        registerEngine(engine);
        if (setup.registerTypes) setup.registerTypes(engine.types());
        fs::path dir = cl.validateDir.empty() ? content : cl.validateDir;
        return validateContent(engine, dir, out, setup.settingsChecks) == 0 ? Passed : Failed;
    }

    // The game's verbs have to be added before Script::load below, which checks the script against
    // this set.
    ScriptVerbs verbs = ScriptVerbs::engineVerbs();
    if (setup.registerVerbs) setup.registerVerbs(verbs);
    if (cl.mode == CommandLine::Mode::Verbs) {
        for (const auto& verb : verbs.all())
            out << verb->usage << "\n    " << verb->help << "\n";
        return Passed;
    }

    // A script is checked completely before anything is built or played.
    Script script;
    if (cl.mode == CommandLine::Mode::Run) {
        script = Script::load(cl.script, verbs);
        if (!script.ok()) {
            for (const auto& e : script.errors())
                err << script.describe(e) << "\n";
            return Failed;
        }
    }

    FrameLoopOptions options;
    options.contentDir = content;
    options.dataDir = cl.dataDir;
    options.fresh = cl.fresh;
    options.scene = cl.scene;
    options.mobile = cl.mobile;
    options.online = cl.online;
    // Headless play exists for scripts alone; in the other modes the headless flag does not change
    // this option.
    options.window = !(cl.mode == CommandLine::Mode::Run && cl.headless);
    options.focusLossReleasesInput = cl.mode != CommandLine::Mode::Run;
    options.windowOptions.title = setup.windowTitle;
    options.registerTypes = setup.registerTypes;
    options.watch = cl.watch;
    options.keptOnReload = setup.keptOnReload;
    options.settingsChecks = setup.settingsChecks;
    // Replaces the scene chosen above. The name has to match the one ModelViewer::addScene
    // registers, and the paths are captured by value because the callback is kept in the options
    // and called later, from the loop.
    if (cl.mode == CommandLine::Mode::View) {
        fs::path model = cl.viewFile;
        options.scene = "ModelView";
        options.addScenes = [content, model](SceneManager& scenes, std::string& e) {
            return ModelViewer::addScene(scenes, content, model, e);
        };
    }
    // On the heap: in the browser this function returns to the page before the frames
    // run (its stack is reused), and the loop must outlive it there.
    std::shared_ptr<FrameLoop> loopOwner = std::make_shared<FrameLoop>(options);
    FrameLoop& loop = *loopOwner;
    bool noDisplay = false;
    if (!loop.start(error, &noDisplay)) {
        if (noDisplay)
            err << "game: no display to open a window on (" << error
                << "); play headless with `game run --headless --script FILE`, or in a virtual display with "
                   "`xvfb-run game`\n";
        else
            err << "game: " << error << "\n";
        return CannotRun;
    }

    // Scripted runs end here, so the overlay, frame statistics, frame limit and screenshot
    // handling below do not apply to them.
    if (cl.mode == CommandLine::Mode::Run) {
        ScriptRunner runner(loop, out, err);
        return runner.run(script);
    }
    loop.overlay().setVisible(cl.overlay);
    // The warm-up frames are really played, then dropped from all three sets of times, so the cost
    // of the first frames does not distort the summary.
    if (cl.frameStats) {
        loop.run(CommandLine::StatsWarmUpFrames);
        loop.frameTimes().clear();
        loop.workTimes().clear();
        loop.cpuTimes().clear();
    }
    // What the frames asked of the rasteriser (shadow pass and UI included).
    struct Tally {
        double triangles = 0, draws = 0;
        long played = 0;
    };
    // Shared with the callback for the same reason as the loop: it must not live on this
    // function's stack.
    auto tally = std::make_shared<Tally>();
    platform::runFrames([loopOwner, tally, frames = cl.frames] {
        // A negative limit means no limit. The test comes before the frame, so a limit of 3 plays
        // frames while the tally is 0, 1 and 2 and stops at the fourth call.
        if (frames >= 0 && tally->played >= frames) return false;
        bool open = loopOwner->frame();
        // Counted before the result is returned, so the frame that reports the end is part of the
        // tally too.
        ++tally->played;
        if (Renderer* r = loopOwner->renderer()) {
            tally->triangles += static_cast<double>(r->stats().triangles);
            tally->draws += r->stats().drawCalls;
        }
        return open;
    });
    const double triangles = tally->triangles, draws = tally->draws;
    const long played = tally->played;
    if (cl.frameStats)
        out << "frame times (" << (cl.scene.empty() ? std::string("first scene") : cl.scene)
            << "): " << FrameTimeStats::format(loop.frameTimes().summary())
            << "\ndrawn per frame: " << std::lround(triangles / static_cast<double>(played)) << " triangles, "
            << std::lround(draws / static_cast<double>(played)) << " draw calls"
            << "\nwork per frame, without the pacing wait: "
            << FrameTimeStats::format(loop.workTimes().summary())
            << "\nprocessor time per frame, all threads: "
            << FrameTimeStats::format(loop.cpuTimes().summary()) << "\n";
    // Taken after the last frame, it shows the state that frame left behind, since screenshot()
    // draws without playing another one.
    if (!cl.screenshot.empty()) {
        if (!loop.screenshot(cl.screenshot, error)) {
            err << "game: cannot write the screenshot: " << error << "\n";
            return Failed;
        }
        out << "screenshot written to " << cl.screenshot.string() << "\n";
    }
    return Passed;
}

} // namespace engine
