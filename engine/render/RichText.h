#pragma once

#include "engine/math/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A stretch of text with one style.
struct RichTextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color; // unset: the colour the caller draws with
    std::optional<float> size;  // font size in pixels; unset: the caller's size

    bool operator==(const RichTextRun&) const = default;
};

// Markup for UI labels: <b>..</b>, <i>..</i>, <color=#RRGGBB> or <color=#RRGGBBAA> ..
// </color>, <size=N>..</size> (N pixels). Tag names are case-insensitive and tags nest.
// Anything else in angle brackets, including a closing tag with nothing open, is
// ordinary text. A tag left open runs to the end.
class RichText {
public:
    // Runs in order; neighbours always differ in style and none is empty.
    static std::vector<RichTextRun> parse(std::string_view text);
    // The text as it reads on screen, tags removed.
    static std::string strip(std::string_view text);
};

} // namespace engine
