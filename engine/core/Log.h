#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string context; // name of the context object, empty when none
};

// The engine's log: plain lines, warnings and errors. Lines go to every sink in
// the order they were added; tests add a capture sink to read what was written.
//
// Memory stays bounded however long the game runs: the log keeps the most recent
// HistoryLines lines, and a warning or error that repeats word for word (a broken
// reference reporting every frame, say) is echoed and kept once, then again with its
// count after 10, 100, 1000 ... repeats. Sinks still see every line.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;
    static constexpr size_t HistoryLines = 2000;
    // Distinct repeating lines counted at once; beyond that counting starts over.
    static constexpr size_t RepeatTableSize = 256;

    Log();

    void info(std::string_view text, const GameObject* context = nullptr);
    void warning(std::string_view text, const GameObject* context = nullptr);
    void error(std::string_view text, const GameObject* context = nullptr);
    void write(LogLevel level, std::string_view text, const GameObject* context = nullptr);

    // Returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);

    // Echo to standard output (on by default; tests switch it off).
    void setEcho(bool echo) { echo_ = echo; }

    // The most recent lines written since construction or the last clear, oldest first.
    const std::deque<LogLine>& lines() const { return lines_; }
    void clear();
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    std::deque<LogLine> lines_;
    // Warning and error lines seen so far (level, context and text) and how often.
    std::unordered_map<std::string, size_t> repeats_;
    int nextId_ = 1;
    bool echo_ = true;
};

} // namespace engine
