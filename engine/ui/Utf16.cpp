/*
 * Converts text between UTF-8 and UTF-16 without reporting errors: malformed input is replaced or
 * dropped and the text around it still comes through. toUtf16 accepts a sequence only once all of
 * it has been checked, while toUtf8 joins surrogate pairs before encoding them. The two share no
 * state, and only well-formed text survives a round trip unchanged.
 */
#include "engine/ui/Utf16.h"

#include <cstdint>

namespace engine {

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // Enough for the whole result, since no sequence gives more units than it has bytes.
    out.reserve(s.size());
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = byte(i);
        // Continuation bytes a lead byte announces; 4 marks a byte that leads nothing.
        size_t need = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 4;
        // The fallback consumes a single byte, so decoding resumes at the very next one: the
        // overlong pair C0 80 yields two U+FFFD.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (need == 0) {
            cp = b;
        } else if (need < 4 && i + need < s.size()) {
            // Keeps the lead byte's payload bits: mask 0x1F, 0x0F or 0x07 for need 1, 2 or 3.
            uint32_t v = b & (0x3Fu >> need);
            bool ok = true;
            for (size_t k = 1; ok && k <= need; ++k) {
                ok = (byte(i + k) & 0xC0) == 0x80;
                v = (v << 6) | (byte(i + k) & 0x3F);
            }
            static constexpr uint32_t least[] = {0, 0x80, 0x800, 0x10000};
            // Overlong forms, surrogates and values past U+10FFFF are not characters.
            if (ok && v >= least[need] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = need + 1;
            }
        }
        i += len;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // Only this unit is dropped; the next one gets its own pass, so D83D 0041 still gives
            // "A".
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) continue;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            continue;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace engine
