/*
 * Checks text measuring, wrapping and alignment, and the font those rest on. Expected sizes are
 * computed from the same font at run time instead of being written as pixel counts, so the checks
 * do not depend on the exact glyph metrics. Layout tests share a fixture that opens the default
 * font, while the font tests open their own. Several tests lay text out in a box whose width was
 * itself measured, which makes the exact fit the case under test.
 */
#include "engine/render/TextLayout.h"

#include "engine/render/RichText.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Opens the font anew for each test. The fatal check in SetUp keeps the test body from running
// without a font, so the bodies can dereference it freely.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font_ = Font::openDefault(error);
        ASSERT_TRUE(font_) << error << " (fonts-dejavu-core provides the default font)";
    }

    // Text of every run, lines joined by '|'.
    std::string lines(const TextLayout& layout) {
        std::string out;
        float lastY = layout.runs().empty() ? 0 : layout.runs().front().rect.y;
        for (const auto& run : layout.runs()) {
            // A new line is recognised by a run whose top lies more than half a pixel lower than
            // the previous one. That holds only for text of one size: on a mixed line, runs share
            // a baseline and not a top, so a smaller run would look like a new line.
            if (run.rect.y > lastY + 0.5f) out += '|';
            lastY = run.rect.y;
            out += run.text;
        }
        return out;
    }

    std::unique_ptr<Font> font_;
};

TEST_F(TextLayoutTest, OneLineMeasuresLikeTheFont) {
    FontStyle style{20, false, false};
    Vec2 size = TextLayout::measure(*font_, "Hello world", 20);
    // The expected width is a sum of separately measured pieces, which pins the layout to
    // measuring word by word.
    EXPECT_FLOAT_EQ(size.x,
                    font_->width("Hello", style) + font_->width(" ", style) + font_->width("world", style));
    EXPECT_FLOAT_EQ(size.y, font_->lineSkip(style));
    EXPECT_GT(size.x, 50);
    EXPECT_EQ(TextLayout::measure(*font_, "", 20), (Vec2{0, 0}));
    // Tags around nothing make no run, so the result has no height either, not even that of an
    // empty line.
    EXPECT_EQ(TextLayout::measure(*font_, "<b></b>", 20), (Vec2{0, 0}));
}

TEST_F(TextLayoutTest, TagsChangeTheMeasureButNotTheText) {
    Vec2 regular = TextLayout::measure(*font_, "WWWW", 20);
    Vec2 bold = TextLayout::measure(*font_, "<b>WWWW</b>", 20);
    Vec2 big = TextLayout::measure(*font_, "<size=40>WWWW</size>", 20);
    EXPECT_GT(bold.x, regular.x);
    // Doubling the size should about double the extent; 1.8 leaves room for hinting and rounding
    // to whole pixels.
    EXPECT_GT(big.x, regular.x * 1.8f);
    EXPECT_GT(big.y, regular.y * 1.8f);
    // An unknown tag is shown, so it takes room.
    EXPECT_FLOAT_EQ(TextLayout::measure(*font_, "<foo>", 20).x, font_->width("<foo>", {20}));
}

TEST_F(TextLayoutTest, WrapsBetweenWordsAndDropsTheSpaceAtTheBreak) {
    // "alpha beta" is narrower than "gamma delta", and adding "gamma" makes it wider.
    float twoWords = TextLayout::measure(*font_, "gamma delta", 16).x;
    // The box is exactly as wide as "gamma delta", so a line that just fits must not be broken
    // again.
    TextLayout layout =
        TextLayout::layout(*font_, "alpha beta gamma delta", 16, {0, 0, twoWords, 200}, {}, true);
    EXPECT_EQ(layout.lineCount(), 2);
    EXPECT_EQ(lines(layout), "alpha beta|gamma delta");
    EXPECT_LE(layout.size().x, twoWords);

    TextLayout unwrapped =
        TextLayout::layout(*font_, "alpha beta gamma delta", 16, {0, 0, twoWords, 200}, {}, false);
    EXPECT_EQ(unwrapped.lineCount(), 1);
}

// Callers can measure text and then lay it out in a box of that size. If the measured width came
// out even slightly short, the widest line would wrap again in the second pass and the text would
// outgrow its box.
TEST_F(TextLayoutTest, MeasuredSizeHoldsTheTextWithoutNewBreaks) {
    const char* text = "Some <b>bold</b> and <size=30>large</size> words wrap\nover several lines here";
    Vec2 wrapped = TextLayout::measure(*font_, text, 16, 150.0f);
    TextLayout again = TextLayout::layout(*font_, text, 16, {0, 0, wrapped.x, wrapped.y}, {}, true);
    EXPECT_EQ(again.size(), wrapped);
    EXPECT_EQ(again.lineCount(), TextLayout::layout(*font_, text, 16, {0, 0, 150, 0}, {}, true).lineCount());
}

TEST_F(TextLayoutTest, LongWordsBreakBetweenCharactersNeverInsideOne) {
    // 'é' is two bytes; a break inside it would leave invalid UTF-8 on both lines.
    std::string word;
    for (int i = 0; i < 30; ++i)
        word += "é";
    float width = font_->width("ééééé", {16});
    // The rect height of 0 does not limit the number of lines. The width holds five characters, so
    // 30 characters need 6 lines.
    TextLayout layout = TextLayout::layout(*font_, word, 16, {0, 0, width, 0}, {}, true);
    EXPECT_EQ(layout.lineCount(), 6);
    std::string joined;
    for (const auto& run : layout.runs()) {
        // Every character here takes two bytes, so an odd length would mean that one was cut in
        // half.
        EXPECT_EQ(run.text.size() % 2, 0u) << run.text;
        EXPECT_LE(run.rect.w, width + 0.01f);
        joined += run.text;
    }
    EXPECT_EQ(joined, word);

    // Every line of a broken word is as full as the box allows: one more character would not fit.
    const char* pieces[] = {"i", "W", "m", "é", "."};
    std::string mixed;
    for (int i = 0; i < 400; ++i)
        mixed += pieces[i % 5];
    const float box = font_->width("WWWWWWW", {16});
    // The word does not fit beside "ab", so it is expected to start on the next line and be broken
    // there, not to fill up the first line. With a single style, each run stands for one line in
    // the loop below.
    TextLayout full = TextLayout::layout(*font_, "ab " + mixed, 16, {0, 0, box, 0}, {}, true);
    std::string rejoined;
    const auto& runs = full.runs();
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i].text);
        EXPECT_LE(font_->width(runs[i].text, {16}), box + 0.01f);
        if (i > 0) rejoined += runs[i].text;
        // The first line ends at a space and the last holds whatever is left over, so neither has
        // to be full.
        if (i == 0 || i + 1 == runs.size()) continue;
        // A set high bit marks the first byte of "é", the one character in this mix that is not
        // ASCII. The length 2 is right for this alphabet only, not for UTF-8 in general.
        size_t next = (static_cast<unsigned char>(runs[i + 1].text[0]) & 0x80) ? 2 : 1;
        // Moving the next line's first character up must overflow the box, otherwise the break
        // came too early.
        EXPECT_GT(font_->width(runs[i].text + runs[i + 1].text.substr(0, next), {16}), box + 0.01f);
    }
    EXPECT_EQ(runs.front().text, "ab") << "the word starts on a line of its own";
    EXPECT_EQ(rejoined, mixed);

    // Narrower than one character: one per line rather than nothing or a hang.
    TextLayout tiny = TextLayout::layout(*font_, "abc", 16, {0, 0, 1, 0}, {}, true);
    EXPECT_EQ(lines(tiny), "a|b|c");
}

// A trailing newline opens a second line, so the height doubles even though nothing is drawn
// there. A carriage return followed by a newline counts as one break: "a", an empty line and "b"
// make 3.
TEST_F(TextLayoutTest, NewlinesBreakAndATrailingOneAddsAnEmptyLine) {
    FontStyle style{16};
    EXPECT_EQ(TextLayout::layout(*font_, "a\nb", 16, {}, {}, false).lineCount(), 2);
    Vec2 trailing = TextLayout::measure(*font_, "a\n", 16);
    EXPECT_FLOAT_EQ(trailing.y, 2 * font_->lineSkip(style));
    EXPECT_EQ(TextLayout::layout(*font_, "a\r\n\r\nb", 16, {}, {}, false).lineCount(), 3);
}

struct AlignCase {
    const char* name;
    TextAlign align;
    float freeX, freeY; // share of the free space left of and above the text
};

// Takes the parameter through WithParamInterface because the font fixture already derives from
// Test; TestWithParam would add a second Test base.
class TextAlignTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, PlacesTheBlockInsideTheRect) {
    const AlignCase& c = GetParam();
    Vec2 size = TextLayout::measure(*font_, "Aligned", 16);
    TextLayout layout = TextLayout::layout(*font_, "Aligned", 16, {100, 50, 300, 100}, c.align, true);
    ASSERT_EQ(layout.runs().size(), 1u);
    // Free space is the rect less the measured text. A share of 0 keeps the text at 100, 0.5
    // centres it and 1 puts its right edge at 400.
    EXPECT_FLOAT_EQ(layout.runs()[0].rect.x, 100 + (300 - size.x) * c.freeX);
    EXPECT_FLOAT_EQ(layout.runs()[0].rect.y, 50 + (100 - size.y) * c.freeY);
}

INSTANTIATE_TEST_SUITE_P(
    TextLayout, TextAlignTest,
    ::testing::Values(AlignCase{"TopLeft", {HorizontalAlign::Left, VerticalAlign::Top}, 0, 0},
                      AlignCase{"MiddleCenter", {HorizontalAlign::Center, VerticalAlign::Middle}, 0.5f, 0.5f},
                      AlignCase{"BottomRight", {HorizontalAlign::Right, VerticalAlign::Bottom}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The short second line must be centred in the 200 pixel box by its own width, so its middle is at
// 100. Centring the block as a whole would leave it at the left edge of the longer line.
TEST_F(TextLayoutTest, CenteredLinesAlignOneByOne) {
    TextLayout layout = TextLayout::layout(*font_, "wide line here\nx", 16, {0, 0, 200, 0},
                                           {HorizontalAlign::Center, VerticalAlign::Top}, false);
    ASSERT_EQ(layout.runs().size(), 2u);
    const Rect& x = layout.runs()[1].rect;
    EXPECT_NEAR(x.x + x.w / 2, 100, 0.5f);
}

TEST_F(TextLayoutTest, MixedSizesShareABaselineAndKeepTheirColour) {
    TextLayout layout = TextLayout::layout(*font_, "small <size=40><color=#ff0000>BIG</color></size>", 16,
                                           {0, 0, 500, 0}, {}, false);
    ASSERT_EQ(layout.runs().size(), 2u);
    const PlacedTextRun& small = layout.runs()[0];
    const PlacedTextRun& big = layout.runs()[1];
    EXPECT_EQ(small.text, "small ");
    EXPECT_EQ(big.style.pixels, 40);
    // Top plus ascent is the baseline. The taller run sets the line's top at 0, and the smaller
    // one is moved down by the difference between the two ascents.
    EXPECT_FLOAT_EQ(small.rect.y + font_->ascent(small.style), big.rect.y + font_->ascent(big.style));
    EXPECT_FLOAT_EQ(big.rect.y, 0);
    EXPECT_FALSE(small.color);
    ASSERT_TRUE(big.color);
    EXPECT_EQ(big.color->r, 1);
    // The space before the tag belongs to the first run and is kept, since no line breaks there.
    EXPECT_FLOAT_EQ(big.rect.x, small.rect.w);
}

TEST_F(TextLayoutTest, HugeSizesAreClamped) {
    Vec2 huge = TextLayout::measure(*font_, "<size=100000>x</size>", 16);
    EXPECT_LE(huge.y, font_->lineSkip({Font::MaxPixels}));
    EXPECT_EQ(Font::pixelSize(1e30f), Font::MaxPixels);
    EXPECT_EQ(Font::pixelSize(-3), Font::MinPixels);
    // NaN fails every ordered comparison, so a plain clamp would let it through; it has to end at
    // the minimum.
    EXPECT_EQ(Font::pixelSize(std::nanf("")), Font::MinPixels);
}

TEST(FontTest, MissingFaceNamesTheFile) {
    std::string error;
    EXPECT_FALSE(Font::open("/nonexistent/Regular.ttf", Font::DefaultBold, error));
    EXPECT_NE(error.find("/nonexistent/Regular.ttf"), std::string::npos) << error;
}

TEST(FontTest, RendersWhiteCoverage) {
    std::string error;
    auto font = Font::openDefault(error);
    ASSERT_TRUE(font) << error;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(font->render("Hi", {24}, rgba, w, h));
    // The bitmap must be as large as the measured text, or it would be stretched when drawn into
    // the rect the layout gives it.
    EXPECT_EQ(static_cast<float>(w), font->width("Hi", {24}));
    EXPECT_EQ(static_cast<float>(h), font->height({24}));
    int covered = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i + 3] > 128) ++covered;
        // Coverage is held in alpha while the colour stays white, so a glyph can be tinted by
        // multiplying. Fully transparent pixels are left out, as their colour does not matter.
        if (rgba[i + 3] > 0) {
            EXPECT_EQ(rgba[i], 255);
        }
    }
    EXPECT_GT(covered, 20);
    // Empty text has no bitmap, which is reported as false.
    EXPECT_FALSE(font->render("", {24}, rgba, w, h));
}

} // namespace
} // namespace engine
