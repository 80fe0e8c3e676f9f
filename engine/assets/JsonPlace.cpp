/*
 * Scans JSON text once, keeping line, column and nesting depth as it goes, and stops at the first
 * number or bracket that breaks a limit. Strings are stepped over whole, so brackets and digits
 * inside them count for nothing.
 */
#include "engine/assets/JsonPlace.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

std::string JsonPlace::firstProblem(std::string_view text, size_t maxDepth) {
    size_t line = 1, column = 1, depth = 0;
    auto at = [&](const std::string& reason) {
        return "at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
    };
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '"') {
            // Skip the string, escapes included.
            size_t j = i + 1;
            while (j < text.size() && text[j] != '"')
                j += text[j] == '\\' ? 2 : 1;
            // Strings move the position too, closing quote included; the bound on text.size()
            // covers a string that never closes.
            for (size_t k = i; k < j + 1 && k < text.size(); ++k)
                text[k] == '\n' ? (++line, column = 1) : ++column;
            i = j + 1;
            continue;
        }
        if (c == '[' || c == '{') {
            if (++depth > maxDepth) return at("nested deeper than " + std::to_string(maxDepth) + " levels");
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t j = i;
            while (j < text.size() &&
                   (std::string_view("+-.eE0123456789").find(text[j]) != std::string_view::npos))
                ++j;
            std::string number(text.substr(i, j - i));
            errno = 0;
            double v = std::strtod(number.c_str(), nullptr);
            // ERANGE is also set for numbers too small, such as 1e-400, so only an infinite result
            // is refused. The column has not moved yet and still points at the number's first
            // character.
            if (errno == ERANGE && std::isinf(v))
                return at("the number " + number + " is out of range (larger than a double holds)");
            column += j - i;
            i = j;
            continue;
        }
        c == '\n' ? (++line, column = 1) : ++column;
        ++i;
    }
    return {};
}

} // namespace engine
