/*
 * Cuts label markup into styled runs in one pass from left to right. The parser looks for angle
 * brackets and hands the text between a pair to the tag routine, which either changes the current
 * style or refuses and leaves it untouched; a refused tag goes back into the output as written.
 * Bold and italic are depths, colours and sizes are stacks, so a closing tag brings back the
 * enclosing style. Stripping joins the texts of the same parse, so both agree on what counts as a
 * tag.
 */
#include "engine/render/RichText.h"

#include "engine/platform/NumberChars.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Folds only A to Z, independent of locale; other bytes, such as those of UTF-8 letters, must
// match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#FF8000" gives red 1, green 128/255 (about 0.5), blue 0, and alpha stays at its preset 1
// because no fourth pair overwrites it.
std::optional<Color> parseHexColor(std::string_view value) {
    if (value.size() < 1 || value[0] != '#') return std::nullopt;
    value.remove_prefix(1);
    if (value.size() != 6 && value.size() != 8) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    // The length is 6 or 8 here, so value[i + 1] stays in range and i / 2 is at most 3.
    for (size_t i = 0; i < value.size(); i += 2) {
        int hi = hexDigit(value[i]), lo = hexDigit(value[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<float> parseSize(std::string_view value) {
    float size = 0;
    auto [end, ec] = numberFromChars(value.data(), value.data() + value.size(), size);
    // The number must use up the whole value, so "12px" is refused. The finite check also catches
    // NaN, which would slip past size <= 0.
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(size) || size <= 0)
        return std::nullopt;
    return size;
}

// Each property is tracked on its own, so tags may overlap: in <b><i>x</b>y</i>, y is still
// italic.
struct Style {
    int bold = 0;
    int italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
};

// Applies the tag in `body` (the text between < and >) to the style; false when it is
// not a tag we know in this state, in which case it stays in the text.
bool applyTag(std::string_view body, Style& style) {
    auto open = [](int& depth) {
        ++depth;
        return true;
    };
    // Refusing at depth 0 keeps the counts from going negative, which would make a later opening
    // tag have no effect.
    auto close = [](int& depth) {
        if (depth == 0) return false;
        --depth;
        return true;
    };
    if (equalsIgnoreCase(body, "b")) return open(style.bold);
    if (equalsIgnoreCase(body, "i")) return open(style.italic);
    if (equalsIgnoreCase(body, "/b")) return close(style.bold);
    if (equalsIgnoreCase(body, "/i")) return close(style.italic);
    if (equalsIgnoreCase(body, "/color")) {
        if (style.colors.empty()) return false;
        style.colors.pop_back();
        return true;
    }
    if (equalsIgnoreCase(body, "/size")) {
        if (style.sizes.empty()) return false;
        style.sizes.pop_back();
        return true;
    }
    size_t eq = body.find('=');
    if (eq == std::string_view::npos) return false;
    std::string_view name = body.substr(0, eq), value = body.substr(eq + 1);
    if (equalsIgnoreCase(name, "color")) {
        auto color = parseHexColor(value);
        if (!color) return false;
        style.colors.push_back(*color);
        return true;
    }
    if (equalsIgnoreCase(name, "size")) {
        auto size = parseSize(value);
        if (!size) return false;
        style.sizes.push_back(*size);
        return true;
    }
    return false;
}

} // namespace

std::vector<RichTextRun> RichText::parse(std::string_view text) {
    std::vector<RichTextRun> runs;
    Style style;
    // Stamps the piece with the style as it is now, so text must be appended before the tag after
    // it is applied. A piece styled like the last run is joined to it: "a<b></b>b" gives one run,
    // "ab".
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        RichTextRun next;
        next.bold = style.bold > 0;
        next.italic = style.italic > 0;
        if (!style.colors.empty()) next.color = style.colors.back();
        if (!style.sizes.empty()) next.size = style.sizes.back();
        if (!runs.empty()) {
            RichTextRun& last = runs.back();
            if (last.bold == next.bold && last.italic == next.italic && last.color == next.color &&
                last.size == next.size) {
                last.text += piece;
                return;
            }
        }
        next.text = piece;
        runs.push_back(std::move(next));
    };

    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            append(text.substr(i));
            break;
        }
        append(text.substr(i, open - i));
        size_t close = text.find('>', open + 1);
        // In "a < b <b>c", the first '<' meets another '<' before any '>', so it is emitted alone
        // and the search resumes right after it, which lets the real <b> still be found.
        size_t nextOpen = text.find('<', open + 1);
        // No '>' before the next '<': this '<' is plain text.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            append(text.substr(open, 1));
            i = open + 1;
            continue;
        }
        // A refused tag keeps its brackets and takes the style in force around it.
        if (!applyTag(text.substr(open + 1, close - open - 1), style))
            append(text.substr(open, close - open + 1));
        i = close + 1;
    }
    return runs;
}

std::string RichText::strip(std::string_view text) {
    std::string out;
    for (const auto& run : parse(text))
        out += run.text;
    return out;
}

} // namespace engine
