/*
 * Turns loosely typed content values into C++ values, checking kind and range before a result is
 * stored. A reader returns true once the result is written, or false with an explanation in
 * `problem`. The composite readers lean on the scalar ones: float arrays go through readFloat,
 * array colors through readFloats and numeric enums through readInt32, so a limit is checked in
 * one place. No state is kept between calls.
 */
#include "engine/reflect/ValueReaders.h"

#include "engine/math/Color.h"
#include "engine/reflect/NameHints.h"

#include <cmath>
#include <limits>

namespace engine::ValueReaders {

namespace {
std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}
std::vector<std::string> enumNameList(const std::vector<std::pair<std::string, int>>& names) {
    std::vector<std::string> out;
    for (auto& [name, value] : names)
        out.push_back(name);
    return out;
}
// Gives -1 for a character that is no hex digit; readColor relies on this to validate a whole
// string before it combines digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool readBool(const DataValue& v, bool& out, std::string& problem) {
    if (v.kind() != DataKind::Bool) {
        problem = "expected true or false, found " + v.describe();
        return false;
    }
    out = v.boolean();
    return true;
}

bool readInt32(const DataValue& v, int32_t& out, std::string& problem, const char* what) {
    int64_t n = 0;
    // The kind test guards the integer() call, and the limits are compared in 64 bits before the
    // cast, so 3000000000 is reported instead of wrapping to a negative number.
    bool fits = v.kind() == DataKind::Integer && v.integer(n) && n >= std::numeric_limits<int32_t>::min() &&
                n <= std::numeric_limits<int32_t>::max();
    if (!fits) {
        problem =
            std::string("expected ") + what + " (a whole number that fits 32 bits), found " + v.describe();
        return false;
    }
    out = static_cast<int32_t>(n);
    return true;
}

bool readFloat(const DataValue& v, float& out, std::string& problem, const char* what) {
    // Whole numbers count as floats, so 1 reads as 1.0; strings and booleans are not converted.
    if (v.kind() != DataKind::Integer && v.kind() != DataKind::Number) {
        problem = std::string("expected ") + what + ", found " + v.describe();
        return false;
    }
    double d = v.number();
    // Checked while still a double, because casting a value beyond float's range is undefined:
    // 1e39 stops here. NaN needs the isfinite test, since comparing it with the maximum gives
    // false.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        problem = std::string("expected ") + what + ", found " + v.describe() + " (out of range)";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool readFloats(const DataValue& v, float* out, size_t n, std::string& problem, size_t& badElement,
                const char* what) {
    badElement = n;
    if (v.kind() != DataKind::Array || v.size() != n) {
        problem = std::string("expected ") + what + ", found " + v.describe();
        return false;
    }
    size_t i = 0;
    bool ok = true;
    // The walk goes on after a failure, so `ok` keeps later elements from overwriting the first
    // message and index. For [1, "a", 2] badElement becomes 1, and out[0] has already been
    // written.
    v.forEach([&](const DataValue& element) {
        if (ok && !readFloat(element, out[i], problem, "a number")) {
            ok = false;
            badElement = i;
        }
        ++i;
    });
    return ok;
}

bool readString(const DataValue& v, std::string& out, std::string& problem) {
    if (v.kind() != DataKind::String) {
        problem = "expected a string, found " + v.describe();
        return false;
    }
    out = std::string(v.text());
    return true;
}

// Names must match exactly, including case, and the first match wins when entries repeat. A number
// must equal a listed value, so a combination of listed values is refused unless it has its own
// entry.
bool readEnum(const DataValue& v, const std::vector<std::pair<std::string, int>>& names, int& out,
              std::string& problem) {
    if (v.kind() == DataKind::String) {
        std::string_view s = v.text();
        for (auto& [name, value] : names)
            if (name == s) {
                out = value;
                return true;
            }
        problem = "unknown enum value " + quoted(s) + NameHints::suggest(std::string(s), enumNameList(names));
        return false;
    }
    if (v.kind() == DataKind::Integer) {
        int32_t n = 0;
        if (!readInt32(v, n, problem, "an enum value")) return false;
        for (auto& [name, value] : names)
            if (value == n) {
                out = value;
                return true;
            }
        problem = "no enum value has the number " + std::to_string(n) + NameHints::list(enumNameList(names));
        return false;
    }
    problem =
        "expected an enum value name or number, found " + v.describe() + NameHints::list(enumNameList(names));
    return false;
}

bool readColor(const DataValue& v, Color& out, std::string& problem, size_t& badElement) {
    // On failure, 4 means the value as a whole is wrong; only a bad array element replaces it with
    // its own index.
    badElement = 4;
    if (v.kind() == DataKind::String) {
        std::string_view s = v.text();
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        for (size_t i = 1; ok && i < s.size(); ++i)
            ok = hexDigit(s[i]) >= 0;
        if (!ok) {
            problem = "expected a color \"#RRGGBB\" or \"#RRGGBBAA\", found " + v.describe();
            return false;
        }
        float channels[4] = {1, 1, 1, 1};
        // "#FF8000" has 7 characters, so i runs 0 to 2 and gives 1, 128/255 (about 0.502) and 0,
        // while alpha keeps its preset 1. With 9 characters a fourth pass reads alpha.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
            channels[i] = static_cast<float>(hexDigit(s[1 + i * 2]) * 16 + hexDigit(s[2 + i * 2])) / 255.0f;
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    // Array channels are stored as given, neither divided by 255 nor clamped to 0..1.
    if (v.kind() == DataKind::Array && (v.size() == 3 || v.size() == 4)) {
        float f[4] = {1, 1, 1, 1};
        if (!readFloats(v, f, v.size(), problem, badElement, "a color [r, g, b, a]")) return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    problem = "expected a color [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\", found " + v.describe();
    return false;
}

} // namespace engine::ValueReaders
