#include "engine/app/Script.h"

#include "engine/input/Input.h"
#include "engine/platform/NumberChars.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {

using Kind = ScriptCommand::Kind;

constexpr const char* CommandList =
    "frame-time, scene, wait, wait-until, tap, press, release, tap-world, key, button, axis, touch, "
    "walk-to, type, call, set-key, time-scale, connection, expect, mark, screenshot, log";

// A line failed to parse: carries the message to the line's error entry.
struct BadLine {
    std::string message;
};

std::string quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

bool parseLong(const std::string& word, long& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseDouble(const std::string& word, double& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    if (begin != end && *begin == '+') ++begin;
    auto [p, ec] = numberFromChars(begin, end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Reads the words of one command, reporting what was expected where.
class Words {
public:
    Words(std::vector<std::string> words, std::vector<bool> quoted, std::string usage)
        : words_(std::move(words)), quoted_(std::move(quoted)), usage_(std::move(usage)) {}

    size_t size() const { return words_.size(); }
    bool more() const { return next_ < words_.size(); }
    const std::string& peek() const { return words_[next_]; }
    bool lastQuoted() const { return quoted_[next_ - 1]; }
    bool peekQuoted() const { return quoted_[next_]; }

    std::string word(const char* what) {
        if (!more()) fail(std::string("expected ") + what + " but saw the end of the line");
        return words_[next_++];
    }
    long integer(const char* what, long min, long max) {
        std::string w = word(what);
        long v = 0;
        if (!parseLong(w, v) || v < min || v > max)
            fail(std::string("expected ") + what + " but saw " + quote(w));
        return v;
    }
    double number(const char* what, double min, double max) {
        std::string w = word(what);
        double v = 0;
        if (!parseDouble(w, v) || v < min || v > max)
            fail(std::string("expected ") + what + " but saw " + quote(w));
        return v;
    }
    void keyword(std::string_view expected) {
        std::string w = word(quote(expected).c_str());
        if (w != expected) fail("expected " + quote(expected) + " but saw " + quote(w));
    }
    void end() {
        if (more()) fail("expected the end of the line after \"" + usage_ + "\" but saw " + quote(peek()));
    }
    [[noreturn]] void fail(const std::string& message) const { throw BadLine{message}; }

private:
    std::vector<std::string> words_;
    std::vector<bool> quoted_;
    std::string usage_;
    size_t next_ = 0;
};

std::string keyName(Words& w) {
    std::string key = w.word("a key name");
    if (!Input::isKnownKey(key))
        w.fail("expected a key name (\"space\", \"k\", \"left shift\"...) but saw " + quote(key));
    return Input::normalizeKey(key);
}

} // namespace

bool Script::tokenize(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
                      std::string& error) {
    words.clear();
    quoted.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            size_t start = i++;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        error = "expected \\\" or \\\\ after a backslash in a quoted word at column " +
                                std::to_string(i) + " but saw " +
                                (i >= line.size() ? std::string("the end of the line")
                                                  : quote(line.substr(i, 1)));
                        return false;
                    }
                    d = line[i++];
                }
                word += d;
            }
            if (!closed) {
                error = "expected a closing quote for the word that starts at column " +
                        std::to_string(start + 1) + " but saw the end of the line";
                return false;
            }
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                error = "expected a space after the closing quote at column " + std::to_string(i) +
                        " but saw " + quote(line.substr(i, 1));
                return false;
            }
            words.push_back(std::move(word));
            quoted.push_back(true);
            continue;
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '"') {
                error = "expected a space before the quote at column " + std::to_string(i + 1) + " but saw " +
                        quote(word);
                return false;
            }
            word += line[i++];
        }
        words.push_back(std::move(word));
        quoted.push_back(false);
    }
    return true;
}

Script Script::parse(std::string_view text, std::string fileName) {
    Script script;
    script.fileName_ = std::move(fileName);
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        ++number;
        script.parseLine(text.substr(pos, eol - pos), number);
        pos = eol + 1;
    }
    return script;
}

Script Script::load(const std::filesystem::path& file) {
    auto unreadable = [&](const std::string& why) {
        Script script;
        script.fileName_ = file.string();
        script.errors_.push_back({0, "cannot read the script file (" + why + ")"});
        return script;
    };
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return unreadable("no such file");
    if (ec) return unreadable(ec.message());
    // A directory opens as a stream on Linux and then reads as empty.
    if (std::filesystem::is_directory(status)) return unreadable("it is a directory");
    std::ifstream in(file, std::ios::binary);
    if (!in) return unreadable(std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return unreadable("read error");
    Script script = parse(text.str(), file.string());
    if (script.ok() && script.commands().empty())
        script.errors_.push_back({0, "the script holds no command"});
    return script;
}

std::string Script::describe(const Error& error) const {
    // Words from the file and log text come back in messages: control bytes are shown escaped so a
    // terminal or a test log reads one plain line.
    std::string text = fileName_;
    if (error.line > 0) text += ':' + std::to_string(error.line);
    text += ": ";
    text += error.message;
    std::string out = "script ";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

void Script::parseLine(std::string_view line, int number) {
    std::vector<std::string> tokens;
    std::vector<bool> quoted;
    std::string error;
    if (!tokenize(line, tokens, quoted, error)) {
        errors_.push_back({number, error});
        return;
    }
    if (tokens.empty()) return;

    ScriptCommand cmd;
    cmd.line = number;
    cmd.source = std::string(line);
    while (!cmd.source.empty() && (cmd.source.back() == '\r' || cmd.source.back() == ' '))
        cmd.source.pop_back();
    std::string head = tokens.front();
    Words w(std::move(tokens), std::move(quoted), head);
    try {
        w.word("a command");
        if (head == "frame-time") {
            cmd.kind = Kind::FrameTime;
            cmd.number = w.number("a frame time in seconds (above 0, at most 1)", 1e-6, 1.0);
        } else if (head == "scene") {
            cmd.kind = Kind::Scene;
            cmd.target = w.word("a scene name");
        } else if (head == "wait") {
            double amount = w.number("a number of frames or seconds", 0, 1e9);
            std::string unit = w.word("\"frames\" or \"s\"");
            if (unit == "frames" || unit == "frame") {
                if (amount != std::floor(amount))
                    w.fail("expected a whole number of frames but saw " + quote(std::to_string(amount)));
                cmd.kind = Kind::WaitFrames;
                cmd.count = static_cast<long>(amount);
            } else if (unit == "s" || unit == "seconds" || unit == "second") {
                cmd.kind = Kind::WaitSeconds;
                cmd.number = amount;
            } else {
                w.fail("expected \"frames\" or \"s\" but saw " + quote(unit));
            }
        } else if (head == "wait-until") {
            w.keyword("log");
            cmd.kind = Kind::WaitUntilLog;
            cmd.text = w.word("the log text to wait for");
            cmd.number = DefaultWaitTimeout;
            if (w.more()) {
                w.keyword("timeout");
                cmd.number = w.number("a timeout in seconds (above 0)", 1e-6, 1e7);
            }
        } else if (head == "tap" || head == "press" || head == "release") {
            cmd.kind = head == "tap" ? Kind::Tap : head == "press" ? Kind::Press : Kind::Release;
            cmd.target = w.word("an object name or /path");
        } else if (head == "tap-world") {
            cmd.kind = Kind::TapWorld;
            cmd.target = w.word("an object name or /path");
        } else if (head == "key") {
            std::string action = w.word("\"down\", \"up\" or \"tap\"");
            if (action == "down")
                cmd.kind = Kind::KeyDown;
            else if (action == "up")
                cmd.kind = Kind::KeyUp;
            else if (action == "tap")
                cmd.kind = Kind::KeyTap;
            else
                w.fail("expected \"down\", \"up\" or \"tap\" but saw " + quote(action));
            cmd.name = keyName(w);
        } else if (head == "button") {
            std::string action = w.word("\"down\" or \"up\"");
            if (action != "down" && action != "up")
                w.fail("expected \"down\" or \"up\" but saw " + quote(action));
            cmd.kind = action == "down" ? Kind::ButtonDown : Kind::ButtonUp;
            cmd.name = w.word("a button name");
        } else if (head == "axis") {
            cmd.kind = Kind::Axis;
            cmd.name = w.word("an axis name");
            cmd.number = w.number("an axis value from -1 to 1", -1, 1);
        } else if (head == "touch") {
            std::string action = w.word("\"begin\", \"move\" or \"end\"");
            if (action == "begin")
                cmd.kind = Kind::TouchBegin;
            else if (action == "move")
                cmd.kind = Kind::TouchMove;
            else if (action == "end")
                cmd.kind = Kind::TouchEnd;
            else
                w.fail("expected \"begin\", \"move\" or \"end\" but saw " + quote(action));
            cmd.count = w.integer("a finger id (0 or more)", 0, std::numeric_limits<int>::max());
            cmd.x = static_cast<float>(w.number("an x position in pixels", -1e6, 1e6));
            cmd.y = static_cast<float>(w.number("a y position in pixels", -1e6, 1e6));
        } else if (head == "walk-to") {
            // walk-to TARGET|at X Z [RADIUS] [run] [timeout S]
            cmd.kind = Kind::WalkTo;
            if (w.more() && w.peek() == "at" && !w.peekQuoted()) {
                w.keyword("at");
                cmd.x = static_cast<float>(w.number("an x position in metres", -1e6, 1e6));
                cmd.y = static_cast<float>(w.number("a z position in metres", -1e6, 1e6));
            } else {
                cmd.target = w.word("an object name or /path");
            }
            cmd.number = DefaultWalkRadius;
            cmd.timeout = DefaultWaitTimeout;
            while (w.more()) {
                const std::string& next = w.peek();
                if (next == "run") {
                    w.keyword("run");
                    cmd.count = 1;
                } else if (next == "timeout") {
                    w.keyword("timeout");
                    cmd.timeout = w.number("a timeout in seconds (above 0)", 1e-6, 1e7);
                } else {
                    cmd.number = w.number("a radius in metres (above 0)", 1e-3, 1e4);
                }
            }
        } else if (head == "type") {
            cmd.kind = Kind::Type;
            cmd.text = w.word("the text to type");
            w.keyword("into");
            cmd.target = w.word("an object name or /path");
        } else if (head == "call") {
            cmd.kind = Kind::Call;
            cmd.target = w.word("an object name or /path");
            cmd.name = w.word("Type.Operation");
            size_t dot = cmd.name.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == cmd.name.size())
                w.fail("expected Type.Operation but saw " + quote(cmd.name));
            if (w.more()) {
                cmd.argument = w.word("an argument");
                cmd.argumentQuoted = w.lastQuoted();
            }
        } else if (head == "set-key") {
            cmd.kind = Kind::SetKey;
            cmd.name = w.word("a store key");
            cmd.count = w.integer("a 32-bit integer", std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
        } else if (head == "time-scale") {
            cmd.kind = Kind::TimeScale;
            cmd.number = w.number("a time scale (0 or more, at most 100)", 0, 100);
        } else if (head == "connection") {
            cmd.kind = Kind::Connection;
            std::string state = w.word("on or off");
            if (state != "on" && state != "off")
                throw BadLine{"expected on or off after connection, saw " + state};
            cmd.count = state == "on" ? 1 : 0;
        } else if (head == "expect") {
            std::string what =
                w.word("log, no-log, active, inactive, text, key, scene, moved, above or below");
            if (what == "log" || what == "no-log") {
                cmd.kind = what == "log" ? Kind::ExpectLog : Kind::ExpectNoLog;
                cmd.text = w.word("the log text");
            } else if (what == "active" || what == "inactive") {
                cmd.kind = what == "active" ? Kind::ExpectActive : Kind::ExpectInactive;
                cmd.target = w.word("an object name or /path");
            } else if (what == "text") {
                cmd.kind = Kind::ExpectText;
                cmd.target = w.word("an object name or /path");
                cmd.text = w.word("the expected text");
            } else if (what == "key") {
                cmd.kind = Kind::ExpectKey;
                cmd.name = w.word("a store key");
                cmd.count = w.integer("a 32-bit integer", std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max());
            } else if (what == "scene") {
                cmd.kind = Kind::ExpectScene;
                cmd.name = w.word("a scene name");
            } else if (what == "moved") {
                cmd.kind = Kind::ExpectMoved;
                cmd.target = w.word("an object name or /path");
                cmd.number = w.number("a distance (0 or more)", 0, 1e6);
                if (w.more())
                    cmd.most = w.number("a greatest distance (at least the least one)", cmd.number, 1e6);
            } else if (what == "above" || what == "below") {
                cmd.kind = what == "above" ? Kind::ExpectAbove : Kind::ExpectBelow;
                cmd.target = w.word("an object name or /path");
                cmd.number = w.number("a height in metres", -1e6, 1e6);
            } else {
                w.fail(
                    "expected log, no-log, active, inactive, text, key, scene, moved, above or below after "
                    "\"expect\" but saw " +
                    quote(what));
            }
        } else if (head == "mark") {
            cmd.kind = Kind::Mark;
        } else if (head == "screenshot") {
            cmd.kind = Kind::Screenshot;
            cmd.text = w.word("a PNG file name");
        } else if (head == "log") {
            cmd.kind = Kind::Log;
            cmd.text = w.word("the text to write");
        } else {
            w.fail(std::string("expected a command (") + CommandList + ") but saw " + quote(head));
        }
        w.end();
    } catch (const BadLine& bad) {
        errors_.push_back({number, bad.message});
        return;
    }
    commands_.push_back(std::move(cmd));
}

} // namespace engine
