#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/Font.h"
#include "engine/render/Rect.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextAlign {
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
};

// One piece of laid-out text: a single style on a single line.
struct PlacedTextRun {
    std::string text;
    FontStyle style;
    std::optional<Color> color; // from a <color> tag; unset means the caller's colour
    Rect rect;                  // screen pixels; the height is the font's line image height
};

// Positions rich text (see RichText) in a rectangle: lines break at '\n' and, when
// wrapping, between words (a word wider than the rectangle breaks between characters).
// Runs of different sizes on one line share a baseline; a tab counts as one space. Text that does not fit
// overflows the rectangle; clip it if needed. Uses only the Font, so it works without GL.
class TextLayout {
public:
    static TextLayout layout(Font& font, std::string_view richText, float fontPixels, Rect rect,
                             TextAlign align, bool wrap);
    // Size the text needs; with a wrap width, lines wrap at it. A rectangle of exactly
    // this size holds the text without further wrapping.
    static Vec2 measure(Font& font, std::string_view richText, float fontPixels,
                        std::optional<float> wrapWidth = std::nullopt);

    const std::vector<PlacedTextRun>& runs() const { return runs_; }
    // Width of the widest line and the height of all lines.
    Vec2 size() const { return size_; }
    int lineCount() const { return lineCount_; }

private:
    std::vector<PlacedTextRun> runs_;
    Vec2 size_;
    int lineCount_ = 0;
};

} // namespace engine
