/*
 * Checks the script parser with no game running: text goes through Script::parse or a file through
 * Script::load, and the tests read back the commands or the errors. Good lines are parsed one at a
 * time and compared field by field, while the bad ones go into a single text to show that each
 * gives its own error. The remaining tests cover comments and line endings, files that give no
 * commands, and unprintable bytes in messages. The known verbs are handed in by the caller, here
 * from the sample set.
 */
#include "engine/app/Script.h"

#include "AppTestSupport.h"
#include "engine/app/ScriptVerbs.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace engine {
namespace {

using namespace std::string_literals;

// Parses a line that is meant to be good and returns a copy of its command. ASSERT_* cannot be
// used in a function that returns a value, so a failure is recorded and the function goes on,
// giving a default command when there is none to copy. The Script is gone on return, so the
// command's `verb` must point at something that outlives it.
ScriptCommand parseOne(const std::string& line) {
    Script s = Script::parse(line, "t.script", app_test::sampleVerbs());
    EXPECT_TRUE(s.ok()) << line << ": " << (s.errors().empty() ? "" : s.errors()[0].message);
    EXPECT_EQ(s.commands().size(), 1u) << line;
    return s.commands().empty() ? ScriptCommand{} : s.commands()[0];
}

TEST(ScriptTest, GoodLinesGiveTheirCommands) {
    // A row names only the fields its verb fills. The rest keep their defaults and are compared
    // too, so a value that lands in the wrong field is noticed. The touch position, the walk's
    // timeout, the greatest distance and the call argument have no column and are checked after
    // the loop.
    struct Case {
        const char* line;
        const char* verb;
        std::string target, name, text;
        // A whole number whose meaning depends on the verb: the frames of `wait 3 frames`, the
        // finger of `touch move 2 700.5 360`, the value of `set-key Cash -3`, or 1 for a walk with
        // `run`.
        long count = 0;
        // The decimal value, again by verb: the seconds of `wait 2.5 s`, the radius of a walk (0.6
        // if none is given), the least distance of `expect moved`. For `wait-until` it is the
        // timeout, whereas a walk needs this field for its radius and keeps its timeout apart.
        double number = 0;
    };
    // Some spellings are evened out: `wait 1 frame` gives the name "frames" and `Space` becomes
    // "space", while `Jump` keeps its capital. Quotes can change the meaning: `walk-to at -1.5 20
    // 1 run` goes to a point, `walk-to "at"` to an object of that name. The timeout may stand
    // before the radius, so `walk-to Stop timeout 12 2` has radius 2.
    const std::vector<Case> cases = {
        {"frame-time 0.0166667", "frame-time", "", "", "", 0, 0.0166667},
        {"scene \"Main Menu\"", "scene", "Main Menu"},
        {"wait 3 frames", "wait", "", "frames", "", 3},
        {"wait 1 frame", "wait", "", "frames", "", 1},
        {"wait 2.5 s", "wait", "", "s", "", 0, 2.5},
        {"wait-until log \"Level loaded\"", "wait-until", "", "", "Level loaded", 0,
         Script::DefaultWaitTimeout},
        {"wait-until log done timeout 4", "wait-until", "", "", "done", 0, 4},
        {"tap \"/HUD/Play Button\"", "tap", "/HUD/Play Button"},
        {"press Stick", "press", "Stick"},
        {"release Stick", "release", "Stick"},
        {"tap-world \"/Garden/Ball\"", "tap-world", "/Garden/Ball"},
        {"key down Space", "key down", "", "space"},
        {"key up \"left shift\"", "key up", "", "left shift"},
        {"key tap k", "key tap", "", "k"},
        {"button down Jump", "button down", "", "Jump"},
        {"button up Fire1", "button up", "", "Fire1"},
        {"axis Horizontal -0.5", "axis", "", "Horizontal", "", 0, -0.5},
        {"axis \"Mouse X\" 1", "axis", "", "Mouse X", "", 0, 1},
        {"touch begin 0 640 360", "touch begin", "", "", "", 0},
        {"touch move 2 700.5 360", "touch move", "", "", "", 2},
        {"touch end 2 700 360", "touch end", "", "", "", 2},
        {"walk-to Gate", "walk-to", "Gate", "", "", 0, 0.6},
        {"walk-to /Garden/Ball 1.5 run", "walk-to", "/Garden/Ball", "", "", 1, 1.5},
        {"walk-to Stop timeout 12 2", "walk-to", "Stop", "", "", 0, 2},
        {"walk-to at -1.5 20 1 run", "walk-to", "", "", "", 1, 1},
        {"walk-to \"at\"", "walk-to", "at", "", "", 0, 0.6},
        {"type \"Ali Khan\" into /Form/Name", "type", "/Form/Name", "", "Ali Khan"},
        {"call /Managers SaveManager.AddCash 150", "call", "/Managers", "SaveManager.AddCash"},
        {"call Door GameObject.SetActive", "call", "Door", "GameObject.SetActive"},
        {"set-key Cash -3", "set-key", "", "Cash", "", -3},
        {"time-scale 0", "time-scale"},
        {"expect log \"All Player Prefs Deleted\"", "expect log", "", "", "All Player Prefs Deleted"},
        {"expect no-log error", "expect no-log", "", "", "error"},
        {"expect active /HUD", "expect active", "/HUD"},
        {"expect inactive Panel", "expect inactive", "Panel"},
        {"expect text Score \"Score: 10\"", "expect text", "Score", "", "Score: 10"},
        {"expect key Level 2", "expect key", "", "Level", "", 2},
        {"expect scene Menu", "expect scene", "", "Menu"},
        {"expect moved Player 2", "expect moved", "Player", "", "", 0, 2},
        {"expect moved Player 2 3", "expect moved", "Player", "", "", 0, 2},
        {"expect above Player 0.3", "expect above", "Player", "", "", 0, 0.3},
        {"expect below Player -0.05", "expect below", "Player", "", "", 0, -0.05},
        {"mark", "mark"},
        {"screenshot out/menu.png", "screenshot", "", "", "out/menu.png"},
        {"log \"he said \\\"hi\\\" \\\\o/\"", "log", "", "", "he said \"hi\" \\o/"},
        {"  tap Play   # the big one", "tap", "Play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand cmd = parseOne(c.line);
        // A line that failed to parse may leave no verb, and the next check follows the pointer.
        ASSERT_NE(cmd.verb, nullptr);
        EXPECT_EQ(cmd.verb->name, c.verb);
        EXPECT_EQ(cmd.target, c.target);
        EXPECT_EQ(cmd.name, c.name);
        EXPECT_EQ(cmd.text, c.text);
        EXPECT_EQ(cmd.count, c.count);
        EXPECT_DOUBLE_EQ(cmd.number, c.number);
        EXPECT_EQ(cmd.line, 1);
    }

    ScriptCommand touch = parseOne("touch move 2 700.5 360");
    EXPECT_FLOAT_EQ(touch.x, 700.5f);
    EXPECT_FLOAT_EQ(touch.y, 360);
    EXPECT_DOUBLE_EQ(parseOne("walk-to Stop timeout 12 2").timeout, 12);
    EXPECT_DOUBLE_EQ(parseOne("walk-to Stop").timeout, Script::DefaultWaitTimeout);
    EXPECT_EQ(parseOne("expect moved Player 2 3").most, 3.0);
    // With no second number `most` stays unset and does not take over the least distance.
    EXPECT_FALSE(parseOne("expect moved Player 2").most);
    ScriptCommand point = parseOne("walk-to at -1.5 20");
    EXPECT_FLOAT_EQ(point.x, -1.5f);
    EXPECT_FLOAT_EQ(point.y, 20) << "the ground point's z";
    // The argument is kept as text without its quotes, so "150" and 150 look the same. The flag
    // preserves the difference, which decides between a string overload and a numeric one when the
    // call is run.
    ScriptCommand call = parseOne("call /A Thing.Say \"150\"");
    ASSERT_TRUE(call.argument);
    EXPECT_EQ(*call.argument, "150");
    EXPECT_TRUE(call.argumentQuoted);
    EXPECT_FALSE(parseOne("call /A Thing.Say 150").argumentQuoted);
    EXPECT_FALSE(parseOne("call /A Thing.Go").argument);
}

// Since the bad lines share one text, none may disturb those after it: a quote left open, for
// instance, has to end with its line and not swallow the next.
TEST(ScriptTest, EveryBadLineIsReportedWithItsNumberAndNothingElseIsKept) {
    struct Case {
        const char* line;
        const char* message; // part of the message
    };
    // Some rows sit at a limit: 99999999999 is above 2147483647, the largest 32-bit integer, a
    // radius of 0 is refused because it must be above 0, and `expect moved Player 2 1` has a
    // greatest distance below its least.
    const std::vector<Case> cases = {
        {"jump Player", "expected a command (frame-time, scene"},
        {"wait 3", "expected \"frames\" or \"s\" but saw the end of the line"},
        {"wait 3 minutes", "expected \"frames\" or \"s\" but saw \"minutes\""},
        {"wait 1.5 frames", "expected a whole number of frames"},
        {"wait -1 s", "expected a number of frames or seconds but saw \"-1\""},
        {"wait-until \"x\"", "expected \"log\" but saw \"x\""},
        {"wait-until log x timeout", "expected a timeout in seconds"},
        {"wait-until log x after 3", "expected \"timeout\" but saw \"after\""},
        {"frame-time 0", "expected a frame time in seconds"},
        {"frame-time fast", "but saw \"fast\""},
        {"tap", "expected an object name or /path but saw the end of the line"},
        {"tap Play now", "expected the end of the line after \"tap\" but saw \"now\""},
        {"key press space", "expected \"down\", \"up\" or \"tap\" after \"key\" but saw \"press\""},
        {"key", "expected \"down\", \"up\" or \"tap\" after \"key\" but saw the end of the line"},
        {"key down spcae", "expected a key name"},
        {"button hold Jump", "expected \"down\" or \"up\" after \"button\" but saw \"hold\""},
        {"axis Horizontal 2", "expected an axis value from -1 to 1 but saw \"2\""},
        {"axis Horizontal nan", "but saw \"nan\""},
        {"touch begin -1 0 0", "expected a finger id (0 or more)"},
        {"touch tap 0 1 1", "expected \"begin\", \"move\" or \"end\""},
        {"touch begin 0 1", "expected a y position in pixels but saw the end of the line"},
        {"walk-to", "expected an object name or /path but saw the end of the line"},
        {"walk-to Gate 0", "expected a radius in metres (above 0) but saw \"0\""},
        {"walk-to Gate timeout", "expected a timeout in seconds (above 0) but saw the end of the line"},
        {"walk-to Gate fast", "expected a radius in metres (above 0) but saw \"fast\""},
        {"walk-to at 3", "expected a z position in metres but saw the end of the line"},
        {"type hello Name", "expected \"into\" but saw \"Name\""},
        {"call Door SetActive", "expected Type.Operation but saw \"SetActive\""},
        {"call Door .SetActive", "expected Type.Operation"},
        {"set-key Cash 99999999999", "expected a 32-bit integer"},
        {"set-key Cash 1.5", "expected a 32-bit integer"},
        {"time-scale -1", "expected a time scale"},
        {"expect visible Panel",
         "expected \"log\", \"no-log\", \"active\", \"inactive\", \"text\", \"key\", "
         "\"scene\", \"moved\", \"above\" or \"below\" after \"expect\" but saw \"visible\""},
        {"expect moved Player 2 1", "expected a greatest distance (at least the least one) but saw \"1\""},
        {"expect above Player", "expected a height in metres but saw the end of the line"},
        {"expect text Label", "expected the expected text but saw the end of the line"},
        {"log \"unterminated", "expected a closing quote"},
        {"log \"bad\\escape\"", "after a backslash"},
        {"log \"a\"b", "expected a space after the closing quote"},
        {"log a\"b\"", "expected a space before the quote"},
        {"mark now", "expected the end of the line after \"mark\""},
    };
    std::string text = "# header comment\n\nlog ok\n";
    for (const Case& c : cases)
        text += std::string(c.line) + "\n";
    text += "mark\n";
    Script s = Script::parse(text, "bad.script", app_test::sampleVerbs());
    // Asserted because the loop below reads the errors by the index of the cases.
    ASSERT_EQ(s.errors().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(s.errors()[i].line, static_cast<int>(i) + 4);
        EXPECT_NE(s.errors()[i].message.find(cases[i].message), std::string::npos) << s.errors()[i].message;
    }
    // Good lines stay in a script that has errors, so having commands does not mean that it
    // parsed. Callers have to look at ok() or errors().
    ASSERT_EQ(s.commands().size(), 2u); // "log ok" and the final "mark"
    EXPECT_EQ(s.commands()[1].line, static_cast<int>(cases.size()) + 4);
    // describe() puts the script's name and the line in front of the message. rfind() from 0
    // matches only at the start of the text.
    EXPECT_EQ(s.describe(s.errors()[0]).rfind("script bad.script:4: expected a command", 0), 0u);
}

TEST(ScriptTest, CommentsBlankLinesAndLineEndings) {
    Script s = Script::parse("# only a comment\r\n\r\n   \t\nlog \"# not a comment\" # but this is\r\nmark",
                             "c", app_test::sampleVerbs());
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.commands().size(), 2u);
    EXPECT_EQ(s.commands()[0].text, "# not a comment");
    EXPECT_EQ(s.commands()[0].line, 4);
    EXPECT_EQ(s.commands()[1].line, 5);
}

TEST(ScriptTest, AFileThatGivesNoCommandsIsAnError) {
    test_support::TempDir dir;
    struct Case {
        std::filesystem::path file;
        const char* message;
    };
    // Built after `dir`, since the rows write their files into it as the table is filled.
    const std::vector<Case> cases = {
        {"/nonexistent/dir/x.script", "cannot read the script file (no such file)"},
        {dir.path(), "cannot read the script file (it is a directory)"},
        {dir.write("empty.script", ""), "the script holds no command"},
        {dir.write("comments.script", "# nothing\n\n   \n"), "the script holds no command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        Script s = Script::load(c.file, app_test::sampleVerbs());
        ASSERT_EQ(s.errors().size(), 1u);
        // These errors concern the whole file, so the text has the path but no line number after
        // it.
        EXPECT_EQ(s.describe(s.errors()[0]), "script " + c.file.string() + ": " + c.message);
    }
}

TEST(ScriptTest, ControlBytesInMessagesAreEscaped) {
    Script s = Script::parse("tap \"a\0b\"\nbogus\x01\x7f\n"s, "t.script", app_test::sampleVerbs());
    ASSERT_EQ(s.errors().size(), 1u);
    std::string text = s.describe(s.errors()[0]);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_NE(text.find("bogus\\x01\\x7f"), std::string::npos) << text;
    // Now the zero byte is in the unknown word itself. The message must write it out as \x00 and
    // still show the "gus" behind it.
    Script nul = Script::parse("bo\0gus"s, "t.script", app_test::sampleVerbs());
    ASSERT_EQ(nul.errors().size(), 1u);
    EXPECT_NE(nul.describe(nul.errors()[0]).find("bo\\x00gus"), std::string::npos);
}

} // namespace
} // namespace engine
