#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Notices the content files that changed on disk: every scene, level, template,
// timeline, controller, avatar and settings file, every model and every sound
// and picture under the content directory. poll() compares each file's size and
// modification time with the previous poll; the first poll only takes stock.
class ContentWatch {
public:
    explicit ContentWatch(std::filesystem::path root) : root_(std::move(root)) {}

    // Content paths (relative, with '/') written, added or removed since the last
    // poll, in path order.
    std::vector<std::string> poll();

    // Whether a content path is one of the kinds watched.
    static bool watched(const std::string& path);

private:
    struct Stamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> scan() const;

    std::filesystem::path root_;
    std::map<std::string, Stamp> known_;
    bool first_ = true;
};

} // namespace engine
