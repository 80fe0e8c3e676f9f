/*
 * Reads and writes floating-point text through one pair of functions, whose bodies are chosen at
 * compile time. Portable reading first finds by hand where the number ends, then gives strtod just
 * that piece, since strtod alone would accept more, such as leading spaces or hexadecimal.
 * Portable writing gets the digits and exponent from snprintf, then lays them out itself. The
 * float overload parses as a double and narrows, so it follows whichever version was chosen.
 */
#include "engine/platform/NumberChars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// `word` must be lower-case letters: or-ing 0x20 turns 'I' into 'i' and leaves lower-case letters
// alone. The length check comes first so that the loop never reads past `last`.
bool startsWithNoCase(const char* first, const char* last, const char* word) {
    size_t n = std::strlen(word);
    if (static_cast<size_t>(last - first) < n) return false;
    for (size_t i = 0; i < n; ++i)
        if ((first[i] | 0x20) != word[i]) return false;
    return true;
}

// The end of the longest prefix of [first, last) that from_chars would read as a
// decimal number: digits, an optional fraction and an optional exponent.
const char* decimalEnd(const char* p, const char* last) {
    const char* digitsStart = p;
    while (p != last && isDigit(*p))
        ++p;
    bool any = p != digitsStart;
    if (p != last && *p == '.') {
        const char* fraction = p + 1;
        const char* q = fraction;
        while (q != last && isDigit(*q))
            ++q;
        // One digit on either side of the point is enough: "5." and ".5" are taken whole, while a
        // lone "." leaves `any` false and gives nullptr.
        if (any || q != fraction) {
            any = true;
            p = q;
        }
    }
    if (!any) return nullptr;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exponent = q;
        while (q != last && isDigit(*q))
            ++q;
        // An exponent without digits is not part of the number: "2e+" ends after the 2.
        if (q != exponent) p = q;
    }
    return p;
}

} // namespace

namespace portable {

std::from_chars_result numberFromChars(const char* first, const char* last, double& value) {
    const char* p = first;
    bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (startsWithNoCase(p, last, "infinity") || startsWithNoCase(p, last, "inf")) {
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return {p + (startsWithNoCase(p, last, "infinity") ? 8 : 3), std::errc()};
    }
    if (startsWithNoCase(p, last, "nan")) {
        value = negative ? -std::nan("") : std::nan("");
        const char* q = p + 3;
        // "nan(chars)" is read whole, as the standard function does.
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (isDigit(*r) || std::isalpha(static_cast<unsigned char>(*r)) || *r == '_'))
                ++r;
            if (r != last && *r == ')') q = r + 1;
        }
        return {q, std::errc()};
    }
    const char* end = decimalEnd(p, last);
    // A lone or doubled minus ends up here too; the result points at `first`, so nothing counts as
    // consumed, and `value` is not written.
    if (!end) return {first, std::errc::invalid_argument};
    // strtod needs a terminating zero, which the range may lack. The copy starts at `first`, so
    // the minus skipped above is applied by strtod.
    std::string text(first, end);
    errno = 0;
    double parsed = std::strtod(text.c_str(), nullptr);
    // strtod may also set ERANGE for a subnormal result, which is still usable; only overflow to
    // infinity and underflow to zero are refused.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

std::to_chars_result numberToChars(char* first, char* last, double value) {
    std::string out;
    if (std::isnan(value)) {
        out = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        out = value < 0 ? "-inf" : "inf";
    } else {
        // The fewest significant digits that read back to the same value.
        char buffer[64];
        int precision = 1;
        for (; precision < 17; ++precision) {
            std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
            if (std::strtod(buffer, nullptr) == value) break;
        }
        // When no shorter precision read back, the buffer still holds the 16-digit try, so the
        // text is printed again with 17 digits, enough for every double.
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
        std::string text = buffer;
        bool negative = text[0] == '-';
        if (negative) text.erase(0, 1);
        size_t e = text.find('e');
        int exponent = std::atoi(text.c_str() + e + 1);
        std::string digits;
        for (size_t i = 0; i < e; ++i)
            if (text[i] != '.') digits += text[i];
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        if (digits == "0") exponent = 0;

        std::string scientific = digits.substr(0, 1);
        if (digits.size() > 1) scientific += "." + digits.substr(1);
        int magnitude = exponent < 0 ? -exponent : exponent;
        scientific += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10) scientific += '0';
        scientific += std::to_string(magnitude);

        std::string fixed;
        int size = static_cast<int>(digits.size());
        if (exponent >= 0) {
            // With digits "15" and exponent 3, two zeros are added for "1500"; with digits
            // "123456" and exponent 2, the point goes after three digits, "123.456".
            if (size <= exponent + 1)
                fixed = digits + std::string(exponent + 1 - size, '0');
            else
                fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
        } else {
            fixed = "0." + std::string(-exponent - 1, '0') + digits;
        }
        // Fixed wins a tie: 10000 is five characters in both forms and stays "10000", while 100000
        // becomes the shorter "1e+05".
        out = (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
    }
    if (static_cast<size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

} // namespace portable

// libstdc++ announces its floating-point conversions with this macro; a library that
// does not gets the portable ones.
#if defined(__cpp_lib_to_chars)
std::from_chars_result numberFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::to_chars_result numberToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
#else
std::from_chars_result numberFromChars(const char* first, const char* last, double& value) {
    return portable::numberFromChars(first, last, value);
}
std::to_chars_result numberToChars(char* first, char* last, double value) {
    return portable::numberToChars(first, last, value);
}
#endif

std::from_chars_result numberFromChars(const char* first, const char* last, float& value) {
    double wide = 0;
    std::from_chars_result result = numberFromChars(first, last, wide);
    if (result.ec != std::errc()) return result;
    // Infinity passes on to the cast; a finite double beyond the largest float is refused and
    // leaves `value` unchanged.
    if (std::isfinite(wide) && std::fabs(wide) > 3.4028234663852886e38)
        return {result.ptr, std::errc::result_out_of_range};
    value = static_cast<float>(wide);
    return result;
}

} // namespace engine
