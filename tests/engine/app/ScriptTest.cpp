/*
 * Feeds script text to the parser and compares the commands and errors that come back. Good lines
 * are parsed one at a time against a table of expected fields, while the bad ones are joined into
 * a single script, which shows that an error on one line does not stop the lines after it. The
 * remaining tests cover line counting, files that yield no command, and control bytes in messages.
 * Parsing never needs a running engine here: text goes in through parse or load, and a Script
 * holding commands and errors comes out.
 */
#include "engine/app/Script.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;
using namespace std::string_literals;

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value, which a
// function returning a ScriptCommand cannot do. When nothing was parsed the caller gets a default
// command, so its own checks fail without indexing an empty list.
ScriptCommand parseOne(const std::string& line) {
    Script s = Script::parse(line, "t.script");
    // The errors list is tested before its first entry is read, because the message is built only
    // on failure and a failed parse need not be assumed to carry one.
    EXPECT_TRUE(s.ok()) << line << ": " << (s.errors().empty() ? "" : s.errors()[0].message);
    EXPECT_EQ(s.commands().size(), 1u) << line;
    return s.commands().empty() ? ScriptCommand{} : s.commands()[0];
}

TEST(ScriptTest, GoodLinesGiveTheirCommands) {
    // Trailing members left out of a row take their defaults, so each row also states that the
    // unnamed fields stay empty or zero. A stray value in an unrelated field fails the test.
    struct Case {
        const char* line;
        Kind kind;
        std::string target, name, text;
        long count = 0;
        double number = 0;
    };
    // The generic fields change meaning with the command. For touch, count is the finger id; for
    // walk-to, number is the radius, 0.6 when none is given, and count is 1 when the line says
    // run. "walk-to Stop timeout 12 2" gives radius 2, since 12 belongs to timeout. Key names come
    // out in lower case ("Space" becomes "space"), while button and axis names keep their case.
    // Quoting "at" makes it an object name instead of the keyword that introduces a ground point.
    const std::vector<Case> cases = {
        {"frame-time 0.0166667", Kind::FrameTime, "", "", "", 0, 0.0166667},
        {"scene \"Main Menu\"", Kind::Scene, "Main Menu"},
        {"wait 3 frames", Kind::WaitFrames, "", "", "", 3},
        {"wait 1 frame", Kind::WaitFrames, "", "", "", 1},
        {"wait 2.5 s", Kind::WaitSeconds, "", "", "", 0, 2.5},
        {"wait-until log \"Level loaded\"", Kind::WaitUntilLog, "", "", "Level loaded", 0,
         Script::DefaultWaitTimeout},
        {"wait-until log done timeout 4", Kind::WaitUntilLog, "", "", "done", 0, 4},
        {"tap \"/HUD/Play Button\"", Kind::Tap, "/HUD/Play Button"},
        {"press Stick", Kind::Press, "Stick"},
        {"release Stick", Kind::Release, "Stick"},
        {"tap-world \"/Garden/Ball\"", Kind::TapWorld, "/Garden/Ball"},
        {"key down Space", Kind::KeyDown, "", "space"},
        {"key up \"left shift\"", Kind::KeyUp, "", "left shift"},
        {"key tap k", Kind::KeyTap, "", "k"},
        {"button down Jump", Kind::ButtonDown, "", "Jump"},
        {"button up Fire1", Kind::ButtonUp, "", "Fire1"},
        {"axis Horizontal -0.5", Kind::Axis, "", "Horizontal", "", 0, -0.5},
        {"axis \"Mouse X\" 1", Kind::Axis, "", "Mouse X", "", 0, 1},
        {"touch begin 0 640 360", Kind::TouchBegin, "", "", "", 0},
        {"touch move 2 700.5 360", Kind::TouchMove, "", "", "", 2},
        {"touch end 2 700 360", Kind::TouchEnd, "", "", "", 2},
        {"walk-to Gate", Kind::WalkTo, "Gate", "", "", 0, 0.6},
        {"walk-to /Garden/Ball 1.5 run", Kind::WalkTo, "/Garden/Ball", "", "", 1, 1.5},
        {"walk-to Stop timeout 12 2", Kind::WalkTo, "Stop", "", "", 0, 2},
        {"walk-to at -1.5 20 1 run", Kind::WalkTo, "", "", "", 1, 1},
        {"walk-to \"at\"", Kind::WalkTo, "at", "", "", 0, 0.6},
        {"type \"Ali Khan\" into /Form/Name", Kind::Type, "/Form/Name", "", "Ali Khan"},
        {"call /Managers SaveManager.AddCash 150", Kind::Call, "/Managers", "SaveManager.AddCash"},
        {"call Door GameObject.SetActive", Kind::Call, "Door", "GameObject.SetActive"},
        {"set-key Cash -3", Kind::SetKey, "", "Cash", "", -3},
        {"time-scale 0", Kind::TimeScale},
        {"expect log \"All Player Prefs Deleted\"", Kind::ExpectLog, "", "", "All Player Prefs Deleted"},
        {"expect no-log error", Kind::ExpectNoLog, "", "", "error"},
        {"expect active /HUD", Kind::ExpectActive, "/HUD"},
        {"expect inactive Panel", Kind::ExpectInactive, "Panel"},
        {"expect text Score \"Score: 10\"", Kind::ExpectText, "Score", "", "Score: 10"},
        {"expect key Level 2", Kind::ExpectKey, "", "Level", "", 2},
        {"expect scene Menu", Kind::ExpectScene, "", "Menu"},
        {"expect moved Player 2", Kind::ExpectMoved, "Player", "", "", 0, 2},
        {"expect moved Player 2 3", Kind::ExpectMoved, "Player", "", "", 0, 2},
        {"expect above Player 0.3", Kind::ExpectAbove, "Player", "", "", 0, 0.3},
        {"expect below Player -0.05", Kind::ExpectBelow, "Player", "", "", 0, -0.05},
        {"mark", Kind::Mark},
        {"screenshot out/menu.png", Kind::Screenshot, "", "", "out/menu.png"},
        {"log \"he said \\\"hi\\\" \\\\o/\"", Kind::Log, "", "", "he said \"hi\" \\o/"},
        {"  tap Play   # the big one", Kind::Tap, "Play"},
    };
    // Every case is parsed as a script of its own, which is why the line number is 1 each time,
    // even for the row with leading spaces and a trailing comment.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand cmd = parseOne(c.line);
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_EQ(cmd.target, c.target);
        EXPECT_EQ(cmd.name, c.name);
        EXPECT_EQ(cmd.text, c.text);
        EXPECT_EQ(cmd.count, c.count);
        EXPECT_DOUBLE_EQ(cmd.number, c.number);
        EXPECT_EQ(cmd.line, 1);
    }

    // The table has no columns for positions, timeouts, the upper distance or call arguments, so
    // these are checked separately.
    ScriptCommand touch = parseOne("touch move 2 700.5 360");
    EXPECT_FLOAT_EQ(touch.x, 700.5f);
    EXPECT_FLOAT_EQ(touch.y, 360);
    // The timeout does not displace the radius: the same line gives number 2 in the table above.
    // Without the word timeout the parser fills in its default wait.
    EXPECT_DOUBLE_EQ(parseOne("walk-to Stop timeout 12 2").timeout, 12);
    EXPECT_DOUBLE_EQ(parseOne("walk-to Stop").timeout, Script::DefaultWaitTimeout);
    // The second distance is an optional upper limit. It must be absent, not zero, when the line
    // has only one number, because zero would read as a real limit.
    EXPECT_EQ(parseOne("expect moved Player 2 3").most, 3.0);
    EXPECT_FALSE(parseOne("expect moved Player 2").most);
    ScriptCommand point = parseOne("walk-to at -1.5 20");
    EXPECT_FLOAT_EQ(point.x, -1.5f);
    EXPECT_FLOAT_EQ(point.y, 20) << "the ground point's z";
    ScriptCommand call = parseOne("call /A Thing.Say \"150\"");
    // Stops the test here if the argument is absent, since the next line dereferences it.
    ASSERT_TRUE(call.argument);
    EXPECT_EQ(*call.argument, "150");
    // The quotes are stripped from the argument, so this flag is the only thing left that tells
    // "150" the text from 150 the bare word.
    EXPECT_TRUE(call.argumentQuoted);
    EXPECT_FALSE(parseOne("call /A Thing.Say 150").argumentQuoted);
    EXPECT_FALSE(parseOne("call /A Thing.Go").argument);
}

TEST(ScriptTest, EveryBadLineIsReportedWithItsNumberAndNothingElseIsKept) {
    // Each row must cause exactly one error, as the loop below pairs errors with rows by index.
    struct Case {
        const char* line;
        const char* message; // part of the message
    };
    // The order of the rows matters only in that it sets their line numbers. A row that parsed
    // cleanly or reported twice would shift all later pairs, so the count is checked first. The
    // unterminated quote sits among other rows on purpose of the check: it has to end with its own
    // line and leave the next row to report its own error.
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
        {"key press space", "expected \"down\", \"up\" or \"tap\" but saw \"press\""},
        {"key down spcae", "expected a key name"},
        {"button hold Jump", "expected \"down\" or \"up\" but saw \"hold\""},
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
         "expected log, no-log, active, inactive, text, key, scene, moved, above or below after \"expect\""},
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
    // A good command after all the bad ones shows that parsing went on to the end of the text.
    text += "mark\n";
    Script s = Script::parse(text, "bad.script");
    // Must hold before the loop, which indexes the errors by case number.
    ASSERT_EQ(s.errors().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(s.errors()[i].line, static_cast<int>(i) + 4);
        // Looks for a fragment only, so the rest of the wording can change without touching the
        // table.
        EXPECT_NE(s.errors()[i].message.find(cases[i].message), std::string::npos) << s.errors()[i].message;
    }
    ASSERT_EQ(s.commands().size(), 2u); // "log ok" and the final "mark"
    EXPECT_EQ(s.commands()[1].line, static_cast<int>(cases.size()) + 4);
    // rfind with position 0 can match only at the start, so this is a prefix test: script name,
    // line number, then the message.
    EXPECT_EQ(s.describe(s.errors()[0]).rfind("script bad.script:4: expected a command", 0), 0u);
}

TEST(ScriptTest, CommentsBlankLinesAndLineEndings) {
    // The text mixes CRLF and LF endings and leaves the last line without one. A CRLF pair counts
    // as one line break, so the comment, the blank and the whitespace line are 1 to 3, log is 4
    // and mark is 5.
    Script s =
        Script::parse("# only a comment\r\n\r\n   \t\nlog \"# not a comment\" # but this is\r\nmark", "c");
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.commands().size(), 2u);
    // A # inside quotes is text, and only the one after the closing quote starts a comment.
    EXPECT_EQ(s.commands()[0].text, "# not a comment");
    EXPECT_EQ(s.commands()[0].line, 4);
    EXPECT_EQ(s.commands()[1].line, 5);
}

TEST(ScriptTest, AFileThatGivesNoCommandsIsAnError) {
    test_support::TempDir dir;
    // The files are made while the table is built, so the temporary folder has to be declared
    // before it.
    struct Case {
        std::filesystem::path file;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"/nonexistent/dir/x.script", "cannot read the script file (no such file)"},
        {dir.path(), "cannot read the script file (it is a directory)"},
        {dir.write("empty.script", ""), "the script holds no command"},
        {dir.write("comments.script", "# nothing\n\n   \n"), "the script holds no command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        Script s = Script::load(c.file);
        // An empty or comment-only file also counts as an error on load, with a single entry for
        // the file as a whole.
        ASSERT_EQ(s.errors().size(), 1u);
        // These errors belong to no line, so the description goes from the file name straight to
        // the message, unlike the "bad.script:4:" form of a parse error.
        EXPECT_EQ(s.describe(s.errors()[0]), "script " + c.file.string() + ": " + c.message);
    }
}

TEST(ScriptTest, ControlBytesInMessagesAreEscaped) {
    // The s suffix builds a std::string of the full length; a plain literal would be cut at the
    // embedded zero byte. The quoted name holding that byte is accepted, so the only error comes
    // from the second line.
    Script s = Script::parse("tap \"a\0b\"\nbogus\x01\x7f\n"s, "t.script");
    ASSERT_EQ(s.errors().size(), 1u);
    std::string text = s.describe(s.errors()[0]);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    // Control bytes appear as a backslash, an x and two hex digits, so byte 1 prints as \x01 and
    // not \x1.
    EXPECT_NE(text.find("bogus\\x01\\x7f"), std::string::npos) << text;
    // Here the zero byte is in the word that the message quotes, so it has to come out as \x00
    // with the letters after it still present.
    Script nul = Script::parse("bo\0gus"s, "t.script");
    ASSERT_EQ(nul.errors().size(), 1u);
    EXPECT_NE(nul.describe(nul.errors()[0]).find("bo\\x00gus"), std::string::npos);
}

} // namespace
} // namespace engine
