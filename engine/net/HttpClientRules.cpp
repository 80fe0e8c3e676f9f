/*
 * Holds the address escaping and the admission check that get() makes before it queues anything.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <string>

namespace engine {

std::string HttpClient::escape(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes above 127 still give table indexes from 0 to 15 below.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first, then the low four: "/" is 0x2F and becomes %2F.
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

bool HttpClient::admits(std::string_view url) {
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        engine_.log().warning("HTTP request refused: only http and https addresses are sent");
        return false;
    }
    if (stopping_) return false;
    // Finished requests count until pump() takes them; with a limit of 8, the ninth is refused.
    if (inFlight_.load() >= options_.maxInFlight) {
        // The address is left out: it may carry identifiers that stay out of the log.
        engine_.log().warning("HTTP request dropped: " + std::to_string(options_.maxInFlight) +
                              " requests already in flight");
        return false;
    }
    return true;
}

} // namespace engine
