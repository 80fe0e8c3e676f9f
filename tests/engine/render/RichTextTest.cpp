/*
 * Checks how markup is split into styled runs and how it is reduced to its visible text. One table
 * drives one parameterised test, which sends every input through both strip functions and the
 * parser, so the three have to agree on what counts as a tag. Markup that is not recognised is
 * expected back unchanged, as literal text in both results. The small builders in front of the
 * table make the expected runs.
 */
#include "engine/render/RichText.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The initialiser order is text, bold, italic, colour, size. An empty optional means the markup
// set no colour or size for that run.
RichTextRun plain(std::string text) {
    return {std::move(text), false, false, std::nullopt, std::nullopt};
}
RichTextRun bold(std::string text) {
    return {std::move(text), true, false, std::nullopt, std::nullopt};
}
RichTextRun colored(std::string text, Color c) {
    return {std::move(text), false, false, c, std::nullopt};
}

// The name becomes part of the gtest name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct RichCase {
    const char* name;
    const char* input;
    const char* stripped;
    std::vector<RichTextRun> runs;
};

class RichTextParseTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextParseTest, RunsAndStrippedText) {
    const RichCase& c = GetParam();
    EXPECT_EQ(RichText::strip(c.input), c.stripped);
    EXPECT_EQ(Renderer::stripRichText(c.input), c.stripped);
    auto runs = RichText::parse(c.input);
    // A fatal check, because the loop below uses the same index for both lists.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << "run " << i;
        EXPECT_EQ(runs[i].bold, c.runs[i].bold) << "run " << i;
        EXPECT_EQ(runs[i].italic, c.runs[i].italic) << "run " << i;
        EXPECT_EQ(runs[i].size, c.runs[i].size) << "run " << i;
        // Also fatal: once both sides agree on having a colour, the expected one can be
        // dereferenced below.
        ASSERT_EQ(runs[i].color.has_value(), c.runs[i].color.has_value()) << "run " << i;
        if (runs[i].color) {
            EXPECT_NEAR(runs[i].color->r, c.runs[i].color->r, 1e-6f);
            EXPECT_NEAR(runs[i].color->g, c.runs[i].color->g, 1e-6f);
            EXPECT_NEAR(runs[i].color->b, c.runs[i].color->b, 1e-6f);
            EXPECT_NEAR(runs[i].color->a, c.runs[i].color->a, 1e-6f);
        }
    }
}

const Color Red{1, 0, 0, 1};
const Color Green{0, 1, 0, 1};

// Closing a colour returns to the enclosing one, so ColorStack gives red, green, red again. Tags
// that enclose nothing leave no run behind, and neighbours that end up with the same style are
// joined: "a" and "b" become the single run "ab". The alpha digits 80 are 128, hence 128 / 255.
INSTANTIATE_TEST_SUITE_P(
    RichText, RichTextParseTest,
    ::testing::Values(
        RichCase{"Plain", "just text", "just text", {plain("just text")}}, RichCase{"Empty", "", "", {}},
        RichCase{"Bold", "<b>Bold</b> text", "Bold text", {bold("Bold"), plain(" text")}},
        RichCase{"Italic", "an <i>aside</i>", "an aside", {plain("an "), {"aside", false, true, {}, {}}}},
        RichCase{"UpperCaseTags", "<B>x</B>", "x", {bold("x")}},
        RichCase{"Color", "<color=#FF0000>red</color>!", "red!", {colored("red", Red), plain("!")}},
        RichCase{
            "ColorAlphaLowerHex", "<color=#00ff0080>g</color>", "g", {colored("g", {0, 1, 0, 128 / 255.0f})}},
        RichCase{"Size", "<size=24.5>big</size>", "big", {{"big", false, false, {}, 24.5f}}},
        RichCase{"Nested", "<b><i>both</i> b</b>", "both b", {{"both", true, true, {}, {}}, bold(" b")}},
        RichCase{"ColorStack",
                 "<color=#ff0000>r<color=#00ff00>g</color>r</color>",
                 "rgr",
                 {colored("r", Red), colored("g", Green), colored("r", Red)}},
        RichCase{"UnclosedRunsToEnd", "<b>to the end", "to the end", {bold("to the end")}},
        RichCase{"SameStyleMerges", "<b></b>a<i></i>b", "ab", {plain("ab")}},
        RichCase{"UnknownTagIsText", "<foo>bar</foo>", "<foo>bar</foo>", {plain("<foo>bar</foo>")}},
        RichCase{"UnmatchedCloseIsText", "a</b>c", "a</b>c", {plain("a</b>c")}},
        RichCase{"ShortHexIsText",
                 "<color=#12345>x</color>",
                 "<color=#12345>x</color>",
                 {plain("<color=#12345>x</color>")}},
        RichCase{"BadHexDigitIsText", "<color=#12345g>x", "<color=#12345g>x", {plain("<color=#12345g>x")}},
        RichCase{"ZeroSizeIsText", "<size=0>x", "<size=0>x", {plain("<size=0>x")}},
        RichCase{"WordSizeIsText", "<size=big>x", "<size=big>x", {plain("<size=big>x")}},
        RichCase{"LessThanWithoutTag", "a < b", "a < b", {plain("a < b")}},
        RichCase{"LessThanBeforeTag", "1 < 2 <b>x</b>", "1 < 2 x", {plain("1 < 2 "), bold("x")}},
        RichCase{"EmptyBrackets", "<>", "<>", {plain("<>")}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine
