/*
 * Describes content values for error messages and builds single values in code. Each ScalarValue
 * factory sets the kind together with the fields that kind uses, and fromToken() picks a factory
 * by trying the narrower readings of a word before falling back to text. describe() goes through
 * the virtual accessors, so other DataValue classes share its wording.
 */
#include "engine/reflect/DataValue.h"

#include "engine/platform/NumberChars.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

std::string numberText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buffer[64];
    auto [end, ec] = numberToChars(buffer, buffer + sizeof buffer, d);
    if (ec != std::errc()) return "?";
    std::string s(buffer, end);
    return s;
}

// Length is counted in bytes before escaping: 60 bytes are shown whole, while 61 are cut to 57
// plus the three dots.
std::string describeString(std::string_view s) {
    bool cut = s.size() > 60;
    if (cut) s = s.substr(0, 57);
    std::string out = "the string \"";
    for (char c : s) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would be taken
        // for control characters without this cast.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    if (cut) out += "...";
    out += '"';
    return out;
}

std::string DataValue::describe() const {
    switch (kind()) {
    case DataKind::Missing:
        return "nothing";
    case DataKind::Null:
        return "null";
    case DataKind::Bool:
        return boolean() ? "true" : "false";
    case DataKind::Integer: {
        int64_t n = 0;
        if (integer(n)) return "the number " + std::to_string(n);
        return "the number " + numberText(number());
    }
    case DataKind::Number:
        return "the number " + numberText(number());
    case DataKind::String:
        return describeString(text());
    case DataKind::Array:
        return "an array of " + std::to_string(size());
    case DataKind::Object:
        return "an object";
    }
    return "a value";
}

ScalarValue ScalarValue::ofNull() {
    ScalarValue v;
    v.kind_ = DataKind::Null;
    return v;
}

ScalarValue ScalarValue::ofBool(bool b) {
    ScalarValue v;
    v.kind_ = DataKind::Bool;
    v.bool_ = b;
    return v;
}

ScalarValue ScalarValue::ofInt(int64_t n) {
    ScalarValue v;
    v.kind_ = DataKind::Integer;
    v.int_ = n;
    // Kept as a double too, so number() also works for an Integer; beyond 2^53 it may be rounded.
    v.number_ = static_cast<double>(n);
    return v;
}

ScalarValue ScalarValue::ofNumber(double d) {
    ScalarValue v;
    // The kind stays Number even for 3.0, so Binder matches it with a float overload and not an
    // int one.
    v.kind_ = DataKind::Number;
    v.number_ = d;
    return v;
}

ScalarValue ScalarValue::ofString(std::string s) {
    ScalarValue v;
    v.kind_ = DataKind::String;
    v.text_ = std::move(s);
    return v;
}

ScalarValue ScalarValue::fromToken(const std::string& token, bool quoted) {
    if (quoted) return ofString(token);
    if (token == "true" || token == "false") return ofBool(token == "true");
    if (token == "null") return ofNull();
    const char* begin = token.data();
    const char* end = begin + token.size();
    // "+2" reads as 2, as people write it.
    if (token.size() > 1 && token[0] == '+' && token[1] != '-' && token[1] != '+') ++begin;
    int64_t n = 0;
    auto [intEnd, intError] = std::from_chars(begin, end, n);
    // The whole token must be used up: "12abc" is not an integer, and "2.5" stops at the point and
    // is tried as a double next. A whole number too large for 64 bits also falls through to the
    // double.
    if (intError == std::errc() && intEnd == end) return ofInt(n);
    double d = 0;
    auto [numEnd, numError] = numberFromChars(begin, end, d);
    if (!token.empty() && (numError == std::errc() || numError == std::errc::result_out_of_range) &&
        numEnd == end)
        return ofNumber(numError == std::errc() ? d : HUGE_VAL);
    return ofString(token);
}

bool ScalarValue::integer(int64_t& out) const {
    if (kind_ != DataKind::Integer) return false;
    out = int_;
    return true;
}

double ScalarValue::number() const {
    return number_;
}

} // namespace engine
