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
    if (echo_) {
        const char* prefix = level == LogLevel::Warning ? "warning: "
                             : level == LogLevel::Error ? "error: "
                                                        : "";
        std::fprintf(level == LogLevel::Info ? stdout : stderr, "%s%s\n", prefix, line.text.c_str());
        std::fflush(level == LogLevel::Info ? stdout : stderr);
    }
    // Sinks may add or remove sinks while being called: walk a copy.
    auto sinks = sinks_;
    for (auto& entry : sinks)
        entry.sink(line);
    lines_.push_back(std::move(line));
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
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

} // namespace engine
