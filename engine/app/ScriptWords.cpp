/*
 * Reads the words of one script line from left to right and checks them as it goes. The typed
 * readers take their word through word(), which moves the position on, and report a bad one
 * through fail() with the expected form and the word seen.
 */
#include "engine/app/ScriptWords.h"

#include "engine/input/Input.h"
#include "engine/platform/NumberChars.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

bool parseLong(const std::string& word, long& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    // The whole word must be consumed: "12x" parses as 12 but stops at the x, so it is refused.
    return ec == std::errc() && p == end;
}

bool parseDouble(const std::string& word, double& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    // Skips a leading plus, so "+1.5" reads as 1.5.
    if (begin != end && *begin == '+') ++begin;
    auto [p, ec] = numberFromChars(begin, end, out);
    // The finite test also keeps NaN out, which the range check in number() could not do, since
    // both of its comparisons are false for NaN.
    return ec == std::errc() && p == end && std::isfinite(out);
}

} // namespace

std::string ScriptWords::quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

std::string ScriptWords::word(const char* what) {
    if (!more()) fail(std::string("expected ") + what + " but saw the end of the line");
    // Relies on fail() not returning, since with no words left this would read past the end.
    return words_[next_++];
}

long ScriptWords::integer(const char* what, long min, long max) {
    std::string w = word(what);
    long v = 0;
    if (!parseLong(w, v) || v < min || v > max)
        fail(std::string("expected ") + what + " but saw " + quote(w));
    return v;
}

// Both bounds are inclusive, so a caller that wants "above 0" has to pass a small positive
// minimum.
double ScriptWords::number(const char* what, double min, double max) {
    std::string w = word(what);
    double v = 0;
    if (!parseDouble(w, v) || v < min || v > max)
        fail(std::string("expected ") + what + " but saw " + quote(w));
    return v;
}

void ScriptWords::keyword(std::string_view expected) {
    // The quoted temporary lives until the end of this statement, so the pointer stays valid
    // throughout word().
    std::string w = word(quote(expected).c_str());
    if (w != expected) fail("expected " + quote(expected) + " but saw " + quote(w));
}

std::string ScriptWords::keyName() {
    std::string key = word("a key name");
    if (!Input::isKnownKey(key))
        fail("expected a key name (\"space\", \"k\", \"left shift\"...) but saw " + quote(key));
    // Returns the normalized spelling, not the one in the script, and only after the key is known
    // to exist.
    return Input::normalizeKey(key);
}

void ScriptWords::end() {
    if (more()) fail("expected the end of the line after \"" + usage_ + "\" but saw " + quote(peek()));
}

} // namespace engine
