/*
 * Percent-encodes text byte by byte: unreserved characters pass through, and every other byte
 * becomes % and two hex digits, so a space gives %20.
 */
#include "engine/net/HttpClient.h"

namespace engine {

std::string HttpClient::escape(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, because a negative char would index Hex out of range after the shift.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

} // namespace engine
