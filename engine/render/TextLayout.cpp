/*
 * Turns rich text into runs with screen rectangles in three passes. The parsed text is first cut
 * into measured word, space and break tokens, then a line builder fills lines from those tokens,
 * and finally the lines are stacked and shifted by the alignment. Positions stay relative to their
 * line until the last pass, because alignment needs the finished widths and the total height.
 * Measuring runs the same passes, so a measured size agrees with what is later laid out.
 */
#include "engine/render/TextLayout.h"

#include "engine/render/RichText.h"

#include <algorithm>

namespace engine {

namespace {

// Leaves a little room for float noise, so text laid out in a box of its own measured
// width does not wrap.
constexpr float FitSlack = 0.01f;

enum class TokenKind { Word, Space, Break };

// A stretch of characters of one kind, style and colour. A Break has no text and keeps width 0.
struct Token {
    TokenKind kind;
    std::string text;
    FontStyle style;
    std::optional<Color> color;
    float width = 0;
};

// A token, or a piece of one, put on a line; x counts from the line's left edge, before alignment.
struct LineItem {
    std::string text;
    FontStyle style;
    std::optional<Color> color;
    float x = 0;
    float width = 0;
};

// ascent is the largest among the items, so it is the distance from the line's top down to the
// shared baseline.
struct Line {
    std::vector<LineItem> items;
    float width = 0;
    float ascent = 0;
    float height = 0;
};

// Skips UTF-8 continuation bytes (10xxxxxx): in "é", stored as C3 A9, index 0 leads to 2. The
// index must be below the size, since the first step is not checked.
size_t nextCodePoint(std::string_view s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

std::vector<Token> tokenize(Font& font, std::string_view richText, int basePixels) {
    std::vector<Token> tokens;
    for (const RichTextRun& run : RichText::parse(richText)) {
        FontStyle style{run.size ? Font::pixelSize(*run.size) : basePixels, run.bold, run.italic};
        for (char c : run.text) {
            // Dropping '\r' makes "\r\n" count as a single break.
            if (c == '\r') continue;
            TokenKind kind = c == '\n'                 ? TokenKind::Break
                             : (c == ' ' || c == '\t') ? TokenKind::Space
                                                       : TokenKind::Word;
            // A Break never extends the one before it, so "\n\n" yields two tokens and with them
            // an empty line.
            bool extend = kind != TokenKind::Break && !tokens.empty() && tokens.back().kind == kind &&
                          tokens.back().style == style && tokens.back().color == run.color;
            if (!extend) tokens.push_back({kind, "", style, run.color});
            if (kind != TokenKind::Break) tokens.back().text += kind == TokenKind::Space ? ' ' : c;
        }
    }
    // Widths are taken once the texts are complete, so each token is measured as a whole and not
    // as a sum of characters.
    for (Token& t : tokens)
        if (t.kind != TokenKind::Break) t.width = font.width(t.text, t.style);
    return tokens;
}

// Collects items into the current line and moves it to the list in finishLine. Items placed after
// the last finishLine never reach the list, so the caller has to close the final line.
class LineBuilder {
public:
    LineBuilder(Font& font, FontStyle baseStyle, std::optional<float> maxWidth)
        : font_(font), baseStyle_(baseStyle), maxWidth_(maxWidth) {}

    // Takes the width to be added, not the total: with a maximum of 100 and x_ at 60, 40 fits and
    // 41 does not. Without a maximum everything fits.
    bool fits(float width) const { return !maxWidth_ || x_ + width <= *maxWidth_ + FitSlack; }
    bool hasWord() const { return hasWord_; }
    bool atLineStart() const { return current_.items.empty(); }

    void place(const Token& token, std::string text, float width) {
        current_.items.push_back({std::move(text), token.style, token.color, x_, width});
        x_ += width;
        hasWord_ = hasWord_ || token.kind == TokenKind::Word;
    }

    // Places a word token, breaking it between characters where it is wider than the line. Each
    // line's cut is found by doubling and then halving the measured prefix, so a word of any length
    // costs a few measures of one line's text per line.
    void placeWord(const Token& token) {
        if (fits(token.width)) {
            place(token, token.text, token.width);
            return;
        }
        const std::string_view text = token.text;
        // Byte offsets of the code points and the end: cuts never split a character.
        std::vector<size_t> bounds;
        // For "aé" the bounds become 0, 1 and 3, the last being the end of the text.
        for (size_t i = 0; i < text.size(); i = nextCodePoint(text, i))
            bounds.push_back(i);
        bounds.push_back(text.size());
        const size_t last = bounds.size() - 1;
        size_t first = 0;
        auto piece = [&](size_t end) { return text.substr(bounds[first], bounds[end] - bounds[first]); };
        while (first < last) {
            // good: the longest prefix known to fit (first: none); bad: a prefix known not to.
            size_t good = first, bad = last + 1;
            float goodWidth = 0;
            // Doubling finds a range and halving narrows it. With ten characters of which five
            // fit, the probes 1, 2 and 4 fit and 8 does not; then 6 fails and 5 fits, leaving good
            // at 5 and bad at 6. This relies on a longer prefix not being narrower.
            for (size_t step = 1;; step *= 2) {
                size_t probe = std::min(first + step, last);
                float w = font_.width(piece(probe), token.style);
                if (!fits(w)) {
                    bad = probe;
                    break;
                }
                good = probe;
                goodWidth = w;
                if (probe == last) break;
            }
            while (good < last && bad - good > 1) {
                size_t mid = good + (bad - good) / 2;
                float w = font_.width(piece(mid), token.style);
                if (fits(w)) {
                    good = mid;
                    goodWidth = w;
                } else {
                    bad = mid;
                }
            }
            if (good == last) {
                // The rest fits: the line goes on after it.
                place(token, std::string(piece(last)), goodWidth);
                return;
            }
            // Nothing fits in what is left of this line, so the same piece is tried again on a
            // fresh one. At a line start one character is taken regardless; without that the loop
            // would never advance.
            if (good == first) {
                if (!atLineStart()) {
                    finishLine();
                    continue;
                }
                // Not even one character fits: place one anyway so the text still shows.
                good = first + 1;
                goodWidth = font_.width(piece(good), token.style);
            }
            place(token, std::string(piece(good)), goodWidth);
            finishLine();
            first = good;
        }
    }

    // Closes the current line even when it is empty; an empty line takes its height from the base
    // style, so blank lines still take up space.
    void finishLine() {
        Line line = std::move(current_);
        line.width = x_;
        float descent = 0, skip = 0;
        if (line.items.empty()) {
            line.ascent = font_.ascent(baseStyle_);
            descent = font_.height(baseStyle_) - line.ascent;
            skip = font_.lineSkip(baseStyle_);
        }
        for (const LineItem& item : line.items) {
            float ascent = font_.ascent(item.style);
            line.ascent = std::max(line.ascent, ascent);
            descent = std::max(descent, font_.height(item.style) - ascent);
            skip = std::max(skip, font_.lineSkip(item.style));
        }
        // The tallest ascent and the deepest descent may come from different items: 20 and 8 need
        // 28, even if no style's line skip exceeds 25.
        line.height = std::max(skip, line.ascent + descent);
        lines_.push_back(std::move(line));
        current_ = {};
        x_ = 0;
        hasWord_ = false;
    }

    std::vector<Line>& lines() { return lines_; }

private:
    Font& font_;
    FontStyle baseStyle_;
    std::optional<float> maxWidth_;
    std::vector<Line> lines_;
    Line current_;
    float x_ = 0;
    bool hasWord_ = false;
};

// Spaces are held back until the next token shows whether they sit at a wrap point. Before a break
// or at the end of the text they are placed, so they count towards the line's width.
std::vector<Line> breakLines(Font& font, const std::vector<Token>& tokens, FontStyle baseStyle,
                             std::optional<float> maxWidth) {
    LineBuilder builder(font, baseStyle, maxWidth);
    // Points into tokens, which must stay unchanged during the loop.
    std::vector<const Token*> pendingSpaces;
    auto placeSpaces = [&] {
        for (const Token* space : pendingSpaces)
            builder.place(*space, space->text, space->width);
        pendingSpaces.clear();
    };
    for (size_t i = 0; i < tokens.size();) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Break) {
            placeSpaces();
            builder.finishLine();
            ++i;
            continue;
        }
        if (token.kind == TokenKind::Space) {
            pendingSpaces.push_back(&token);
            ++i;
            continue;
        }
        // A word may span several styled tokens ("he<b>llo</b>"); it wraps as one.
        size_t end = i;
        float wordWidth = 0, spaceWidth = 0;
        while (end < tokens.size() && tokens[end].kind == TokenKind::Word)
            wordWidth += tokens[end++].width;
        for (const Token* space : pendingSpaces)
            spaceWidth += space->width;
        // With a maximum of 100, x at 70, a space of 5 and a word of 30, the sum is 105 and the
        // word moves down. A line holding only spaces is not wrapped, since that would leave a
        // blank line above the word; placeWord cuts the word there if it must.
        if (builder.hasWord() && !builder.fits(spaceWidth + wordWidth)) {
            // Spaces at a wrap point are dropped.
            pendingSpaces.clear();
            builder.finishLine();
        }
        placeSpaces();
        for (; i < end; ++i)
            builder.placeWord(tokens[i]);
    }
    // Closes the last line, so "a\n" gives two lines, while text without tokens gives none.
    if (!tokens.empty()) {
        placeSpaces();
        builder.finishLine();
    }
    return std::move(builder.lines());
}

} // namespace

TextLayout TextLayout::layout(Font& font, std::string_view richText, float fontPixels, Rect rect,
                              TextAlign align, bool wrap) {
    FontStyle baseStyle{Font::pixelSize(fontPixels), false, false};
    std::optional<float> maxWidth;
    // A rectangle without a positive width turns wrapping off instead of breaking after each
    // character.
    if (wrap && rect.w > 0) maxWidth = rect.w;
    std::vector<Line> lines =
        breakLines(font, tokenize(font, richText, baseStyle.pixels), baseStyle, maxWidth);

    TextLayout out;
    out.lineCount_ = static_cast<int>(lines.size());
    for (const Line& line : lines) {
        out.size_.x = std::max(out.size_.x, line.width);
        out.size_.y += line.height;
    }
    float top = rect.y;
    // Text taller than the rectangle gives a negative shift: 140 in 100 starts 20 above the top
    // and overflows equally below.
    if (align.vertical == VerticalAlign::Middle) top += (rect.h - out.size_.y) * 0.5f;
    if (align.vertical == VerticalAlign::Bottom) top += rect.h - out.size_.y;

    for (const Line& line : lines) {
        float left = rect.x;
        if (align.horizontal == HorizontalAlign::Center) left += (rect.w - line.width) * 0.5f;
        if (align.horizontal == HorizontalAlign::Right) left += rect.w - line.width;
        // Neighbouring items of one style become one run, so each line renders in few pieces.
        for (size_t i = 0; i < line.items.size();) {
            const LineItem& first = line.items[i];
            PlacedTextRun run{first.text, first.style, first.color, {}};
            float width = first.width;
            for (++i; i < line.items.size() && line.items[i].style == first.style &&
                      line.items[i].color == first.color;
                 ++i) {
                run.text += line.items[i].text;
                width += line.items[i].width;
            }
            // top + line.ascent is the baseline. On a line with ascent 20, a run with ascent 12
            // starts 8 lower, so both sit on it.
            float y = top + line.ascent - font.ascent(first.style);
            run.rect = {left + first.x, y, width, font.height(first.style)};
            out.runs_.push_back(std::move(run));
        }
        top += line.height;
    }
    return out;
}

// The zero height and the default top-left alignment affect only positions, which are discarded
// here.
Vec2 TextLayout::measure(Font& font, std::string_view richText, float fontPixels,
                         std::optional<float> wrapWidth) {
    bool wrap = wrapWidth.has_value();
    return layout(font, richText, fontPixels, {0, 0, wrap ? *wrapWidth : 0, 0}, {}, wrap).size();
}

} // namespace engine
