/*
 * Plays scripts against a small sample game and checks them by the exit code, the two text
 * streams, the game's log and its world. Each fixture test starts one frame loop over newly
 * written content, and its scripts are parsed and run one after another on that loop, so the game
 * goes on from where the last script left it. Later tests take the loop by itself: starts that
 * fail, the scene it starts in, the store it keeps between runs, stop signals, one-frame input
 * and, where a display exists, the drawn pixels.
 */
#include "engine/app/ScriptRunner.h"

#include "AppTestSupport.h"
#include "engine/core/SceneManager.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <csignal>
#include <sstream>

namespace engine {
namespace {

using app_test::ScratchDir;

// gtest builds a new fixture object for each TEST_F, so what a script does to the loop ends with
// its test. Within a test it stays, and the next play() finds it.
class ScriptRunnerTest : public ::testing::Test {
protected:
    // ASSERT_* returns from the function on failure and cannot be used in a constructor. The
    // result is kept in `started` instead, and the tests assert it first so as not to play on a
    // loop that failed to start. The content has to be written before start() reads it.
    ScriptRunnerTest() {
        app_test::writeSampleContent(content);
        loop = std::make_unique<FrameLoop>(app_test::sampleOptions(content, data));
        std::string error;
        started = loop->start(error);
        EXPECT_TRUE(started) << error;
    }

    // Clears both streams first, so `out` and `err` hold the text of the last play alone. The
    // runner is new on each call while the loop is shared: a mark set in one play is gone in the
    // next, but the scene and the clock carry on. Lines count from 1 within `text`, which is what
    // "t.script:3" in an expected message refers to. The result is 0 for a passed script and 1 for
    // one that failed or did not parse.
    int play(const std::string& text) {
        out.str("");
        err.str("");
        ScriptRunner runner(*loop, out, err);
        return runner.run(Script::parse(text, "t.script", app_test::sampleVerbs()));
    }
    Log& log() { return loop->engine().log(); }
    size_t logCount(const std::string& line) { return log().count(line); }

    // Declared before the loop and so destroyed after it: the loop does not outlive the
    // directories it was given.
    ScratchDir content, data;
    std::unique_ptr<FrameLoop> loop;
    bool started = false;
    std::ostringstream out, err;
};

// The steps build on each other. Panel and its Label are inactive until Play is tapped, and `Twin`
// names two objects until one is switched off, after which the bare name finds the active one.
// Scene names match whatever their case, as "menu" and "level one" show. After `mark`, words found
// in the log a moment before must no longer count.
TEST_F(ScriptRunnerTest, APassingScriptDrivesTheGameAndReportsItsCommands) {
    ASSERT_TRUE(started);
    int code = play(R"(# menu walk-through
expect scene menu
expect inactive /HUD/Panel
expect inactive Label
tap Play
expect active Panel
expect text Label "Hello"
expect log "probe says play clicked"
type "Ali" into Name
expect text Name "Ali"
key tap k
wait 3 frames
button down Jump
wait 2 frames
button up Jump
axis Horizontal 0.5
wait 1 frame
axis Horizontal 0
touch begin 3 100 100
wait 1 frame
touch move 3 120 100
touch end 3 120 100
call Probe ScriptProbe.Add 2
call /Probe ScriptProbe.Add 1.5
call Probe ScriptProbe.Say "7"
call /Probe ScriptProbe.Say hello
call /HUD/Left/Twin GameObject.SetActive false
expect inactive /HUD/Left/Twin
expect active Twin
set-key Cash 150
expect key Cash 150
expect key Missing 0
frame-time 0.05
wait 1 s
log "checkpoint"
wait-until log "checkpoint" timeout 1
mark
expect no-log "checkpoint"
expect no-log "probe says"
screenshot shot.png
scene "Level One"
expect scene "level one"
expect active Ground
)");
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("script passed: 42 commands"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("t.script:40: note: screenshot shot.png skipped"), std::string::npos)
        << out.str();

    // A key tap and a held button each went down in exactly one frame.
    EXPECT_EQ(logCount("probe: k down"), 1u);
    EXPECT_EQ(logCount("probe: jump down"), 1u);
    // The axis is at 0.5 during a single `wait 1 frame` and set back to 0 before the next wait,
    // hence one line.
    EXPECT_EQ(logCount("probe: horizontal 0.500000"), 1u);
    EXPECT_EQ(logCount("probe: touch began 3"), 1u);
    // The form of the argument picks the overload of Add: 2 goes to the int one, which logs a
    // total, and 1.5 to the float one, which logs a speed.
    EXPECT_EQ(logCount("probe total 2"), 1u);
    EXPECT_EQ(logCount("probe speed 1.500000"), 1u);
    EXPECT_EQ(logCount("probe says 7"), 1u); // quoted: the string overload, not the int one
    EXPECT_EQ(logCount("probe says hello"), 1u);
    EXPECT_EQ(loop->engine().find<KeyValueStore>()->getInt("Cash"), 150);
    EXPECT_EQ(loop->engine().world().scenes().activeScene().name, "Level One");
}

TEST_F(ScriptRunnerTest, LogExpectationsReachBackToTheMarkBeyondTheLogHistory) {
    ASSERT_TRUE(started);
    std::string filler;
    // The `<=` gives HistoryLines + 1 fillers, one more than the history is sized for, so "early
    // bird" is pushed out and "filler 0" with it. The script must find both all the same, which a
    // search of the history alone could not do.
    for (size_t i = 0; i <= Log::HistoryLines; ++i)
        filler += "log \"filler " + std::to_string(i) + "\"\n";
    EXPECT_EQ(play("log \"early bird\"\n" + filler + "expect log \"early bird\"\nexpect log \"filler 0\"\n"),
              0)
        << err.str();
    EXPECT_FALSE(log().contains("early bird")) << "the history itself stays bounded";

    // The same lines with a mark behind them: now "early bird" lies before the mark and must not
    // be found.
    EXPECT_EQ(play("log \"early bird\"\n" + filler + "mark\nexpect no-log \"early bird\"\n"), 0) << err.str();
    EXPECT_EQ(play("log \"early bird\"\nmark\nlog \"early bird again\"\nexpect log \"bird again\"\n"
                   "expect no-log \"never said\"\nmark\nexpect log \"early\""),
              1);
    EXPECT_NE(err.str().find("t.script:7: expected log \"early\" since the mark on line 6"),
              std::string::npos)
        << err.str();
}

TEST_F(ScriptRunnerTest, WaitsCountFramesAndGameSeconds) {
    ASSERT_TRUE(started);
    // A reference, so it shows the clock's new values after each play, while `frames` and `start`
    // are copies taken before.
    const Time& time = loop->engine().world().time();
    long frames = time.frameCount;
    ASSERT_EQ(play("wait 5 frames"), 0) << err.str();
    EXPECT_EQ(time.frameCount - frames, 5);
    EXPECT_NEAR(time.unscaledDeltaTime, 1.0f / 60, 1e-7); // the headless default

    frames = time.frameCount;
    double start = time.time;
    // One game second at 0.02 s a frame is 50 frames. The check on the time leaves 1e-4 for the
    // rounding that adds up over them.
    ASSERT_EQ(play("frame-time 0.02\nwait 1 s"), 0) << err.str();
    EXPECT_EQ(time.frameCount - frames, 50);
    EXPECT_NEAR(time.time - start, 1.0, 1e-4);

    // Half speed: one game second takes twice the frames.
    frames = time.frameCount;
    // At scale 0.5 a frame of 0.02 s moves game time by 0.01 s, so one second takes 100 frames.
    // The last command puts the scale back to 1 for whatever is played on this loop next.
    ASSERT_EQ(play("frame-time 0.02\ntime-scale 0.5\nwait 1 s\ntime-scale 1"), 0) << err.str();
    EXPECT_EQ(time.frameCount - frames, 100);
}

// The camera looks along +x, so reaching a goal at +x/-z takes axes turned to the
// camera; a walk that cannot arrive fails with the distance left and lets go of the axes.
TEST_F(ScriptRunnerTest, WalkToSteersThePlayerByTheAxesSeenFromTheCamera) {
    ASSERT_TRUE(started);
    ASSERT_EQ(play("scene Walk\nwalk-to Goal 0.25"), 0) << err.str();
    World& world = loop->engine().world();
    const Vec3 at = world.find("/Walker")->transform().position();
    // The goal is at x 5, z -4, and the bound is the radius given in the script.
    EXPECT_LE(std::hypot(at.x - 5, at.z + 4), 0.25f) << "height does not count";
    EXPECT_FLOAT_EQ(at.y, 0);
    const double beforeWalk = world.time().time;
    // With no radius given the walk uses 0.6 m, which the walker, left within 0.25 m by the first
    // play, already meets. The times are compared exactly, since even one frame would move the
    // clock.
    ASSERT_EQ(play("walk-to Goal"), 0) << err.str();
    EXPECT_EQ(world.time().time, beforeWalk) << "already there: no frame is played";

    // After `at` come the x and z of a point on the ground, here -2 and 1, and then the radius.
    ASSERT_EQ(play("walk-to at -2 1 0.25"), 0) << err.str();
    const Vec3 point = world.find("/Walker")->transform().position();
    EXPECT_LE(std::hypot(point.x + 2, point.z - 1), 0.25f);

    // The message fills in the default radius and gives both objects by their full path, though
    // the script wrote only `Far`.
    ASSERT_EQ(play("walk-to Far timeout 1"), 1);
    EXPECT_NE(
        err.str().find("t.script:1: expected /Walker to walk within 0.600000 m of /Far in 1.000000 s but "
                       "saw it stop"),
        std::string::npos)
        << err.str();
    // Had the failed walk left an axis set, ten more frames would carry the walker on, so the two
    // positions must be equal and not merely close.
    const Vec3 stopped = world.find("/Walker")->transform().position();
    ASSERT_EQ(play("wait 10 frames"), 0);
    EXPECT_EQ(world.find("/Walker")->transform().position(), stopped) << "the axes were let go";
}

TEST_F(ScriptRunnerTest, AFailedExpectationStopsTheRunWithItsLine) {
    ASSERT_TRUE(started);
    int code = play("tap Play\n# comment\nexpect text Label \"Bye\"\nlog \"after the failure\"\n");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err.str(), "script t.script:3: expected text \"Bye\" on /HUD/Panel/Label but saw \"Hello\"\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(log().contains("after the failure"));
}

TEST_F(ScriptRunnerTest, ParseErrorsAreAllReportedBeforeAnythingRuns) {
    ASSERT_TRUE(started);
    int code = play("log \"ran\"\nwait 3 minutes\nexpect visible Panel\n");
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find("script t.script:2: expected \"frames\" or \"s\" but saw \"minutes\"\n"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("script t.script:3: expected \"log\", \"no-log\""), std::string::npos)
        << err.str();
    EXPECT_FALSE(log().contains("ran"));
}

// The cases share one loop and run in table order, so what one does to the game is there for those
// after it. They rely on the sample's first state: a case that tapped Play would make Panel
// active, and later cases that expect it inactive would no longer fail as listed.
TEST_F(ScriptRunnerTest, EachKindOfRuntimeFailureNamesWhatWasWrong) {
    ASSERT_TRUE(started);
    struct Case {
        const char* script;
        // Looked for anywhere in `err`, so it may leave out the beginning or end of the full text.
        const char* message;
    };
    // A path that breaks off is reported at the point where it breaks: for /HUD/Nope/Deeper the
    // message names /HUD and its missing child. Add stands twice among the operations of
    // ScriptProbe because overloads are listed one by one. With `time-scale 0` game time stands
    // still, so that wait has to give up by some other measure or the test would hang.
    const std::vector<Case> cases = {
        {"tap Nowhere", "expected an object named \"Nowhere\" but saw none"},
        {"tap /HUD/Nope/Deeper",
         "expected an object at \"/HUD/Nope/Deeper\" but saw /HUD has no child \"Nope\""},
        {"tap /Menu", "but saw no root named \"Menu\" (roots: Probe, HUD)"},
        {"expect active Twin",
         "expected one active object named \"Twin\" but saw 2: /HUD/Left/Twin, /HUD/Right/Twin"},
        {"tap Locked", "expected the tap on /HUD/Locked to reach a control but saw nothing take it"},
        {"tap-world Play", "expected /HUD/Play in view of the drawing camera but saw no camera drawing"},
        {"tap Label", "(the object is inactive)"},
        {"expect active Panel", "expected /HUD/Panel active but saw it inactive"},
        {"expect active Label",
         "expected /HUD/Panel/Label active but saw it inactive (a parent is inactive)"},
        {"expect inactive Play", "expected /HUD/Play inactive but saw it active"},
        {"expect text Play \"x\"", "expected a Text component on /HUD/Play but saw Transform, RectTransform"},
        {"expect scene Level", "expected scene \"Level\" but saw \"Menu\""},
        {"expect key Cash 5", "expected key \"Cash\" to be 5 but saw 0 (the key is not set)"},
        {"expect log \"never written\"",
         "expected log \"never written\" since the start but saw no such line"},
        {"log \"x1\"\nmark\nexpect log x1", "since the mark on line 2 but saw no such line"},
        {"log \"oops here\"\nexpect no-log oops",
         "expected no log \"oops\" since the start but saw \"oops here\""},
        {"wait-until log \"never\" timeout 0.5",
         "expected log \"never\" within 0.500000 s but saw no such line"},
        {"frame-time 0.1\ntime-scale 0\nwait 1 s",
         "expected 1.000000 s of game time to pass but saw 0.000000 s"},
        {"button down Crouch", "expected a button (Fire1, Jump, Run) but saw \"Crouch\""},
        {"axis Sideways 1", "expected an axis (Horizontal, Mouse X, Mouse Y, Vertical) but saw \"Sideways\""},
        {"touch move 4 1 1", "expected finger 4 to be down but saw it up"},
        {"expect above Probe 0", "expected /Probe to have stood somewhere at a mark but saw no mark"},
        {"mark\nexpect above Probe 0.5",
         "expected /Probe to stand at least 0.500000 above its height at the mark but saw it 0.000000 above"},
        {"mark\nexpect below Probe -0.5",
         "expected /Probe to stand at most -0.500000 above its height at the mark but saw it 0.000000 above"},
        {"mark\nexpect moved Probe 1 2", "expected /Probe to have moved between 1.000000 and 2.000000 since "
                                         "the mark on line 1 but saw it move "
                                         "0.000000"},
        {"touch begin 4 1 1\ntouch begin 4 2 2", "expected finger 4 to be up but saw it already down"},
        {"type \"x\" into Play",
         "expected an input field that takes text on /HUD/Play but saw no input field"},
        {"call Probe Nothing.Go", "expected a registered component type but saw \"Nothing\""},
        {"call Play ScriptProbe.Add 1",
         "expected a ScriptProbe on /HUD/Play but saw Transform, RectTransform"},
        {"call Probe ScriptProbe.Jump",
         "expected an operation of ScriptProbe (Say, Add, Add, Fail) but saw \"Jump\""},
        {"call Probe ScriptProbe.Add",
         "expected an argument that fits ScriptProbe.Add (int, float) but saw none"},
        {"call Probe ScriptProbe.Add many", "(int, float) but saw \"many\""},
        {"call Probe ScriptProbe.Fail",
         "expected ScriptProbe.Fail on /Probe to run but saw it fail: probe refused"},
        {"scene Nowhere",
         "expected scene \"Nowhere\" to load but saw: no scene named \"Nowhere\" in the build list "
         "(scenes: Menu, Level One, Walk)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(play(c.script), 1);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // rfind() from position 0 can match only at the very start, so this checks that the text
        // begins with the script's name.
        EXPECT_EQ(err.str().rfind("script t.script:", 0), 0u) << err.str();
    }
}

TEST(FrameLoopTest, StartFailsCleanlyOnUnusableContent) {
    struct Case {
        const char* name;
        // Fills the case's content directory. Writing nothing is a case of its own.
        std::function<void(const ScratchDir&)> write;
        std::string scene;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no build list", [](const ScratchDir&) {}, "", "cannot read the build list"},
        {"broken build list", [](const ScratchDir& d) { d.write("build.json", "{ \"scenes\": [ "); }, "",
         "build.json"},
        {"empty build list", [](const ScratchDir& d) { d.write("build.json", R"({ "scenes": [] })"); }, "",
         "lists no scene"},
        {"unknown start scene", app_test::writeSampleContent, "Credits", "no scene named \"Credits\""},
        {"scene file missing",
         [](const ScratchDir& d) {
             // The build list is valid, but the scene file it names is not written, so the start
             // gets past the list and fails on loading the scene.
             d.write("build.json", R"({ "scenes": [ { "name": "A", "file": "scenes/a.scene.json" } ] })");
         },
         "", "scene \"A\" failed to load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New directories on each pass keep a build list written for one case from being found by
        // the next.
        ScratchDir content, data;
        c.write(content);
        FrameLoopOptions o = app_test::sampleOptions(content, data);
        o.scene = c.scene;
        FrameLoop loop(o);
        std::string error;
        EXPECT_FALSE(loop.start(error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }

    // Here the content directory itself is missing. The table cannot express that, as it hands
    // each case a ScratchDir, so the options are built by hand with a path that is not created.
    ScratchDir data;
    FrameLoopOptions o;
    o.contentDir = data.path() / "missing";
    o.dataDir = data.path();
    o.echoLog = false;
    FrameLoop loop(o);
    std::string error;
    EXPECT_FALSE(loop.start(error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

// Three loops use one data directory in turn. The first stores Cash 9, the second starts without
// `fresh` and must read 9, the third starts with it and must read 0. Going through false before
// true matters: once erased, the value could not be read back.
TEST(FrameLoopTest, StartsInTheNamedSceneAndFreshErasesOnlyTheStore) {
    ScratchDir content, data;
    app_test::writeSampleContent(content);
    data.write("keep.txt", "not the game's");
    {
        // The inner block destroys this loop before the next one opens the same store.
        FrameLoopOptions o = app_test::sampleOptions(content, data);
        o.scene = "level one";
        FrameLoop loop(o);
        std::string error;
        ASSERT_TRUE(loop.start(error)) << error;
        EXPECT_EQ(loop.engine().world().scenes().activeScene().name, "Level One");
        loop.engine().find<KeyValueStore>()->setInt("Cash", 9);
    }
    for (bool fresh : {false, true}) {
        FrameLoopOptions o = app_test::sampleOptions(content, data);
        o.fresh = fresh;
        FrameLoop loop(o);
        std::string error;
        ASSERT_TRUE(loop.start(error)) << error;
        EXPECT_EQ(loop.engine().world().scenes().activeScene().name, "Menu");
        EXPECT_EQ(loop.engine().find<KeyValueStore>()->getInt("Cash"), fresh ? 0 : 9) << fresh;
        // The store's file has to lie directly in the data directory, beside keep.txt. Otherwise
        // the survival of keep.txt would say little about what `fresh` erases.
        EXPECT_EQ(loop.engine().find<KeyValueStore>()->file().parent_path(), data.path());
    }
    EXPECT_TRUE(std::filesystem::exists(data.path() / "keep.txt"));
}

TEST(FrameLoopTest, AStopSignalEndsThePlayAtTheEndOfTheFrame) {
    ScratchDir content, data;
    app_test::writeSampleContent(content);
    struct sigaction before {};
    // With null for the new action, sigaction() only reads the one in place.
    sigaction(SIGTERM, nullptr, &before);
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        FrameLoop loop(app_test::sampleOptions(content, data));
        std::string error;
        ASSERT_TRUE(loop.start(error)) << error;
        EXPECT_TRUE(loop.frame());
        const long frames = loop.engine().world().time().frameCount;
        // raise() returns after the handler has run, so the stop is already asked for when the
        // next frame begins. Under the default action either signal would end the test process
        // here.
        std::raise(signal);
        EXPECT_FALSE(loop.frame());
        EXPECT_EQ(loop.engine().world().time().frameCount, frames + 1) << "the frame is played to its end";
        EXPECT_FALSE(loop.frame());
        EXPECT_TRUE(
            loop.engine().log().contains(signal == SIGINT ? "quitting on SIGINT" : "quitting on SIGTERM"));

        // A script on a stopped loop has to fail at its wait, since no further frames will come.
        std::ostringstream out, err;
        ScriptRunner stopped(loop, out, err);
        EXPECT_EQ(stopped.run(Script::parse("wait 1 frame", "t.script", app_test::sampleVerbs())), 1);
        EXPECT_NE(err.str().find("saw it quit"), std::string::npos) << err.str();
    }
    // Read once both loops are gone, each having been destroyed at the end of its pass.
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the handler in place before is put back";
}

TEST(FrameLoopTest, InputDownLastsOneFramePlayedByTheLoop) {
    ScratchDir content, data;
    app_test::writeSampleContent(content);
    FrameLoop loop(app_test::sampleOptions(content, data));
    std::string error;
    ASSERT_TRUE(loop.start(error)) << error;
    // Pressed once and not released: over the three frames the key stays held, but the probe may
    // see it go down in just one of them.
    loop.input().pressKey("k");
    loop.run(3);
    EXPECT_EQ(loop.engine().log().count("probe: k down"), 1u);
    EXPECT_TRUE(loop.input().key("k"));
    EXPECT_FALSE(loop.input().keyDown("k"));
}

// Window mode under a display (xvfb-run): the UI is drawn over the world and the
// script's screenshot holds it.
TEST(FrameLoopWindowTest, DrawsTheUiAndTakesScreenshots) {
    // Where no window can be had the test is skipped and not failed, here and again if start()
    // fails below.
    std::string reason;
    if (!FrameLoop::displayAvailable(reason)) GTEST_SKIP() << reason << "; run under xvfb-run to draw";
    ScratchDir content, data;
    app_test::writeSampleContent(content);
    FrameLoopOptions o = app_test::sampleOptions(content, data);
    o.window = true;
    o.windowOptions.hidden = true;
    o.windowOptions.width = 640;
    o.windowOptions.height = 360;
    FrameLoop loop(o);
    std::string error;
    if (!loop.start(error)) GTEST_SKIP() << "no window: " << error;
    // Draws the world as a plain blue clear, which gives a known colour wherever the UI leaves it
    // uncovered.
    loop.setWorldDraw([](World&, Renderer& r, Vec2 size) { r.beginFrame(size, Color{0, 0, 1, 1}); });

    std::ostringstream out, err;
    ScriptRunner runner(loop, out, err);
    std::filesystem::path png = data.path() / "menu.png";
    // The path is quoted so that a space in it would not split it into two words.
    ASSERT_EQ(runner.run(Script::parse("wait 2 frames\nscreenshot \"" + png.string() + "\"\n", "w.script",
                                       app_test::sampleVerbs())),
              0)
        << err.str();
    PngImage image;
    ASSERT_TRUE(PngFile::read(png, image, error)) << error;
    // Comes before the pixel checks because pixel() works out its offsets from the width.
    ASSERT_EQ(image.width, 640);
    // Four bytes a pixel, row after row: (320, 180) in an image 640 wide starts at (180 * 640 +
    // 320) * 4 = 462080. The fourth byte, alpha, is left out of the result.
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(5, 5), (std::array<int, 3>{0, 0, 255}));         // the world's clear colour
    // The centre of the 640 by 360 image. Blue here would mean that the UI was missing or lay
    // under the world.
    EXPECT_EQ(pixel(320, 180), (std::array<int, 3>{255, 255, 255})); // the Play button's white image
}

} // namespace
} // namespace engine
