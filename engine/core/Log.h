#pragma once

#include <functional>
#include <string>
#include <string_view>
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
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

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

    // Every line written since construction or the last clear (kept for tests and scripts).
    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    std::vector<LogLine> lines_;
    int nextId_ = 1;
    bool echo_ = true;
};

} // namespace engine
