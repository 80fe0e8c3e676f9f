/*
 * Turns each message into a LogLine, counts repeats of warnings and errors, then echoes it, hands
 * it to the sinks and stores it in a bounded history. Repeat counts decide only what is echoed and
 * stored, so sinks receive the unmodified line each time. The searches read the stored history,
 * not everything that was written.
 */
#include "engine/core/Log.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cstdio>

namespace engine {

Log::Log() = default;

void Log::info(std::string_view text, const GameObject* context) {
    write(LogLevel::Info, text, context);
}
void Log::warning(std::string_view text, const GameObject* context) {
    write(LogLevel::Warning, text, context);
}
void Log::error(std::string_view text, const GameObject* context) {
    write(LogLevel::Error, text, context);
}

void Log::write(LogLevel level, std::string_view text, const GameObject* context) {
    LogLine line{level, std::string(text), context ? context->name() : std::string()};
    size_t seen = 1;
    if (level != LogLevel::Info) {
        // Level and context are part of the key, so the same text from two differently named
        // objects is counted separately.
        std::string key = std::to_string(static_cast<int>(level)) + '\n' + line.context + '\n' + line.text;
        // A new key arriving at a full table drops all counts, so lines already seen are kept
        // again as if new.
        if (repeats_.size() >= RepeatTableSize && !repeats_.contains(key)) repeats_.clear();
        seen = ++repeats_[key];
    }
    // A repeat is kept only at 10, 100, 1000 ... so the count shows as it grows.
    size_t power = 1;
    // Finds the first power of ten not below seen: 10 gives 10 and is kept, 11 gives 100 and is
    // not. Info lines stay at 1 and are always kept.
    while (power < seen)
        power *= 10;
    const bool kept = seen == power;
    LogLine shown = line;
    if (seen > 1) shown.text += " (repeated " + std::to_string(seen) + " times)";

    if (kept && echo_) {
        const char* prefix = level == LogLevel::Warning ? "warning: "
                             : level == LogLevel::Error ? "error: "
                                                        : "";
        FILE* stream = level == LogLevel::Info ? stdout : stderr;
        std::fprintf(stream, "%s%s\n", prefix, shown.text.c_str());
        std::fflush(stream);
    }
    // Sinks may add or remove sinks while being called: walk a copy.
    auto sinks = sinks_;
    for (auto& entry : sinks)
        entry.sink(line);
    if (!kept) return;
    if (lines_.size() >= HistoryLines) lines_.pop_front();
    lines_.push_back(std::move(shown));
}

void Log::clear() {
    lines_.clear();
    repeats_.clear();
}

int Log::addSink(Sink sink) {
    int id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [id](const Entry& e) { return e.id == id; }),
                 sinks_.end());
}

bool Log::contains(std::string_view text) const {
    return count(text) > 0;
}

size_t Log::count(std::string_view text) const {
    // Compares the whole text, so a stored line carrying a "(repeated 10 times)" suffix does not
    // match its original wording.
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

} // namespace engine
