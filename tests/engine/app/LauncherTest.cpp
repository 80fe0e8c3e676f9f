/*
 * Checks the command line parser and the launcher from the outside, through parsed fields, exit
 * codes and printed text. The parser tests call CommandLine::parse directly. The launcher tests go
 * through a fixture that writes the sample game, clears its two output streams and calls
 * Launcher::main in the same process, so no separate program is started. Environment variables
 * decide where content comes from and whether a display exists, so tests that depend on them set
 * them through EnvGuard for the length of a scope.
 */
#include "engine/app/Launcher.h"
#include "engine/app/CommandLine.h"
#include "tests/support/ScopedEnv.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace engine {
namespace {

using app_test::ScratchDir;

// One CommandLine is reused for all the parses, so the test also shows that parse starts from
// defaults each time and carries nothing over from the previous arguments.
TEST(CommandLineTest, ReadsEachModeAndItsOptions) {
    CommandLine cl;
    std::string error;

    ASSERT_TRUE(CommandLine::parse({}, cl, error)) << error;
    EXPECT_EQ(cl.mode, CommandLine::Mode::Play);
    // With no arguments the frame count is -1, which differs from every count --frames accepts, as
    // that option needs 1 or more.
    EXPECT_EQ(cl.frames, -1);

    ASSERT_TRUE(CommandLine::parse({"run", "--headless", "--script", "a.script", "--scene", "Main Menu",
                                    "--data-dir", "/tmp/d", "--content", "/tmp/c", "--fresh"},
                                   cl, error))
        << error;
    EXPECT_EQ(cl.mode, CommandLine::Mode::Run);
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.script, "a.script");
    EXPECT_EQ(cl.scene, "Main Menu");
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    EXPECT_EQ(cl.contentDir, "/tmp/c");
    EXPECT_TRUE(cl.fresh);

    ASSERT_TRUE(CommandLine::parse({"run", "--script", "a.script"}, cl, error)) << error;
    // The earlier parse set headless to true, so this fails if parse leaves old values in place.
    EXPECT_FALSE(cl.headless);

    ASSERT_TRUE(CommandLine::parse({"--screenshot", "s.png", "--frames", "30", "--mobile"}, cl, error))
        << error;
    EXPECT_EQ(cl.screenshot, "s.png");
    EXPECT_EQ(cl.frames, 30);
    EXPECT_TRUE(cl.mobile);
    ASSERT_TRUE(CommandLine::parse({"--screenshot", "s.png"}, cl, error)) << error;
    // A screenshot without --frames means one frame; the 30 of the parse before must not survive.
    EXPECT_EQ(cl.frames, 1);
    ASSERT_TRUE(CommandLine::parse({"--frame-stats"}, cl, error)) << error;
    EXPECT_TRUE(cl.frameStats);
    // --frame-stats brings its own default count, as one frame would say little about frame times.
    EXPECT_EQ(cl.frames, CommandLine::DefaultStatsFrames);
    ASSERT_TRUE(CommandLine::parse({"--watch", "--scene", "GamePlay"}, cl, error)) << error;
    EXPECT_TRUE(cl.watch);
    ASSERT_TRUE(CommandLine::parse({"run", "--script", "a.script", "--watch"}, cl, error)) << error;
    EXPECT_TRUE(cl.watch);
    ASSERT_TRUE(CommandLine::parse({"view", "models/a.glb", "--watch"}, cl, error)) << error;
    EXPECT_TRUE(cl.watch);

    ASSERT_TRUE(CommandLine::parse({"validate"}, cl, error)) << error;
    EXPECT_EQ(cl.mode, CommandLine::Mode::Validate);
    // An empty validateDir is how the parser reports that no directory was named.
    EXPECT_TRUE(cl.validateDir.empty());
    ASSERT_TRUE(CommandLine::parse({"validate", "content"}, cl, error)) << error;
    EXPECT_EQ(cl.validateDir, "content");

    ASSERT_TRUE(CommandLine::parse({"view", "models/a.glb", "--screenshot", "v.png"}, cl, error)) << error;
    EXPECT_EQ(cl.mode, CommandLine::Mode::View);
    EXPECT_EQ(cl.viewFile, "models/a.glb");
    EXPECT_EQ(cl.screenshot, "v.png");

    ASSERT_TRUE(CommandLine::parse({"--help"}, cl, error));
    EXPECT_EQ(cl.mode, CommandLine::Mode::Help);
}

// Each case pairs arguments with a part of the expected message, so wording around that part may
// change freely. The cases cover missing values, options used with the wrong mode, surplus
// arguments and counts that are zero or not numbers.
TEST(CommandLineTest, RefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"run"}, "run needs --script FILE"},
        {{"run", "--headless"}, "run needs --script FILE"},
        {{"run", "--script"}, "--script needs a value"},
        {{"--headless", "--script", "a"}, "it belongs after \"run\""},
        {{"--frames", "0"}, "--frames needs a whole number of frames of 1 or more, saw \"0\""},
        {{"--frames", "ten"}, "saw \"ten\""},
        {{"--content"}, "--content needs a value"},
        {{"--colour"}, "unknown argument \"--colour\""},
        {{"validate", "a", "b"}, "at most one directory"},
        {{"verbs", "all"}, "verbs takes no arguments, saw \"all\""},
        {{"validate", "--fresh"}, "takes a content directory"},
        {{"view"}, "view needs a model file"},
        {{"view", "--frames", "2"}, "view needs a model file"},
        {{"run", "--script", "a", "--screenshot", "s.png"}, "unknown argument \"--screenshot\""},
    };
    for (const Case& c : cases) {
        // Names the arguments in a failure, since all cases share the same two checks.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, cl, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

using EnvGuard = ::test_support::ScopedEnv;

// Holds a content and a data directory for each test, along with the setup and the streams the
// launcher writes to. Tests may change setup between launches, because launch passes it on anew
// each time.
class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        app_test::writeSampleContent(content);
        // Nothing is written at this path, so a launch that fell back to the built-in directory
        // would find no game and the test would notice.
        setup.defaultContentDir = content.path() / "not-this-one";
        setup.registerTypes = app_test::registerSampleTypes;
    }
    int launch(std::vector<std::string> args) {
        // Empties both streams first, so each check sees the output of the latest launch alone.
        out.str("");
        err.str("");
        return Launcher::main(args, setup, out, err);
    }

    ScratchDir content, data;
    LaunchSetup setup;
    std::ostringstream out, err;
};

TEST_F(LauncherTest, RunsAScriptHeadlessAndReportsTheOutcomeInTheExitCode) {
    // The tap on Play runs its onClick list, which activates Panel, so the second command holds.
    // The launcher counts both lines as commands.
    auto script = data.write("ok.script", "tap Play\nexpect active Panel\n");
    auto failing = data.write("bad.script", "expect active Panel\n");
    auto broken = data.write("broken.script", "wait forever\n");
    std::vector<std::string> common = {"--content", content.path().string(), "--data-dir",
                                       data.path().string()};
    auto run = [&](const std::filesystem::path& file) {
        std::vector<std::string> args = {"run", "--headless", "--script", file.string()};
        args.insert(args.end(), common.begin(), common.end());
        return launch(args);
    };
    EXPECT_EQ(run(script), Launcher::Passed) << err.str();
    EXPECT_NE(out.str().find("script passed: 2 commands"), std::string::npos);
    EXPECT_EQ(run(failing), Launcher::Failed);
    EXPECT_NE(err.str().find("bad.script:1: expected /HUD/Panel active but saw it inactive"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(run(broken), Launcher::Failed);
    EXPECT_NE(err.str().find("broken.script:1: expected a number of frames or seconds"), std::string::npos)
        << err.str();
    EXPECT_EQ(run(data.path() / "none.script"), Launcher::Failed);
    EXPECT_NE(err.str().find("cannot read the script file"), std::string::npos) << err.str();
    EXPECT_EQ(run(data.path()), Launcher::Failed);
    EXPECT_NE(err.str().find("it is a directory"), std::string::npos) << err.str();
    // The stream holds only the launch on the directory, which must not claim a pass next to its
    // error.
    EXPECT_EQ(out.str().find("script passed"), std::string::npos) << out.str();
    // A script of comments alone counts as failed, so a file emptied by mistake cannot pass for a
    // successful test.
    EXPECT_EQ(run(data.write("empty.script", "# nothing to do\n")), Launcher::Failed);
    EXPECT_NE(err.str().find("the script holds no command"), std::string::npos) << err.str();
}

TEST_F(LauncherTest, ContentDirectoryComesFromTheOptionThenTheEnvironmentThenTheBuild) {
    {
        // The inner block ends this guard before the next one takes over the same variable.
        EnvGuard env("GAME_CONTENT_DIR", nullptr);
        EXPECT_EQ(Launcher::contentDir("", "/built/in"), "/built/in");
        EXPECT_EQ(Launcher::contentDir("/option", "/built/in"), "/option");
    }
    EnvGuard env("GAME_CONTENT_DIR", content.path().c_str());
    EXPECT_EQ(Launcher::contentDir("", "/built/in"), content.path());
    EXPECT_EQ(Launcher::contentDir("/option", "/built/in"), "/option");

    // No --content is given and the default directory does not exist, so the script can pass only
    // if the launcher took the directory from the environment.
    auto script = data.write("ok.script", "expect scene Menu\n");
    EXPECT_EQ(launch({"run", "--headless", "--script", script.string(), "--data-dir", data.path().string()}),
              Launcher::Passed)
        << err.str();
}

TEST_F(LauncherTest, WithoutADisplayTheWindowModesSaySoAndExitWithTwo) {
    // SDL can find a screen through either display variable, and SDL_VIDEODRIVER can select a
    // driver that needs none, so all three are cleared.
    EnvGuard display("DISPLAY", nullptr);
    EnvGuard wayland("WAYLAND_DISPLAY", nullptr);
    EnvGuard driver("SDL_VIDEODRIVER", nullptr);
    const std::vector<std::vector<std::string>> modes = {
        {"--content", content.path().string(), "--data-dir", data.path().string()},
        {"--screenshot", (data.path() / "s.png").string(), "--content", content.path().string()},
        {"run", "--script", data.write("s.script", "mark\n").string(), "--content", content.path().string()},
    };
    for (const auto& args : modes) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(launch(args), Launcher::CannotRun);
        std::string text = err.str();
        EXPECT_NE(text.find("no display"), std::string::npos) << text;
        EXPECT_NE(text.find("game run --headless --script FILE"), std::string::npos) << text;
        EXPECT_NE(text.find("xvfb-run game"), std::string::npos) << text;
        // One newline in the whole text means the advice arrives as a single line, with no further
        // errors after it.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

TEST_F(LauncherTest, ValidateAndHelpAndBadArguments) {
    EXPECT_EQ(launch({"validate", content.path().string()}), Launcher::Passed) << out.str();
    // The build list names the scene file, which gives validate a path to the unknown component
    // type. The complaint is looked for in out, not err.
    ScratchDir broken;
    broken.write("build.json", R"({ "scenes": [ { "name": "A", "file": "scenes/a.scene.json" } ] })");
    broken.write("scenes/a.scene.json",
                 R"({ "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })");
    EXPECT_EQ(launch({"validate", broken.path().string()}), Launcher::Failed);
    EXPECT_NE(out.str().find("Nope"), std::string::npos) << out.str();

    EXPECT_EQ(launch({"--help"}), Launcher::Passed);
    EXPECT_NE(out.str().find("game run --headless --script FILE"), std::string::npos);

    // The verbs a script may use, the game's among them, with their help.
    EXPECT_EQ(launch({"verbs"}), Launcher::Passed);
    EXPECT_NE(out.str().find("key tap NAME\n    presses and lets go of a key in one frame\n"),
              std::string::npos)
        << out.str();
    // This must run before registerVerbs is set below, as the setup is shared by the launches of
    // this test.
    EXPECT_EQ(out.str().find("walk-to"), std::string::npos) << "the engine alone has no walk-to";
    setup.registerVerbs = [](ScriptVerbs& verbs) { verbs.add(walkToVerb({"Hero", "X", "Y", "Dash"})); };
    EXPECT_EQ(launch({"verbs"}), Launcher::Passed);
    EXPECT_NE(out.str().find("walk-to OBJ|at X Z"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("the object tagged \"Hero\""), std::string::npos) << out.str();
    // Arguments that cannot be parsed give CannotRun, which keeps them apart from a script or a
    // validation that ran and Failed.
    EXPECT_EQ(launch({"--bogus"}), Launcher::CannotRun);
    EXPECT_NE(err.str().find("unknown argument \"--bogus\""), std::string::npos);
}

} // namespace
} // namespace engine
