/*
 * Finds changed content files by comparing two directory listings. scan() walks the root and
 * stamps the watched files; poll() sets the new listing against the one kept in known_ and then
 * keeps the new one.
 */
#include "engine/content/ContentWatch.h"

#include <array>
#include <string_view>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

bool ContentWatch::watched(const std::string& path) {
    static constexpr std::array<std::string_view, 11> Endings = {
        ".scene.json", ".level.json", ".template.json", ".timeline.json", ".controller.json", ".avatar.json",
        ".glb",        ".ogg",        ".wav",           ".png",           "project.json"};
    for (std::string_view end : Endings)
        if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0)
            return true;
    // Under settings/ a plain .json ending is enough, at whatever depth; elsewhere it takes one of
    // the endings above.
    return path.rfind("settings/", 0) == 0 && path.ends_with(".json");
}

std::map<std::string, ContentWatch::Stamp> ContentWatch::scan() const {
    std::map<std::string, Stamp> found;
    std::error_code ec;
    auto options = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator it(root_, options, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        std::string path = it->path().lexically_relative(root_).generic_string();
        if (!watched(path)) continue;
        Stamp stamp;
        stamp.time = it->last_write_time(fileError);
        stamp.size = it->file_size(fileError);
        // A file removed between listing and reading is seen as removed by the next poll.
        if (!fileError) found.emplace(std::move(path), stamp);
    }
    return found;
}

std::vector<std::string> ContentWatch::poll() {
    std::map<std::string, Stamp> now = scan();
    std::vector<std::string> changed;
    if (!first_) {
        auto a = known_.begin();
        auto b = now.begin();
        while (a != known_.end() || b != now.end()) {
            // Both maps are sorted by path, so one walk side by side is enough. With a, c known
            // and b, c found now, a comes out as removed, b as added, and c has its stamps
            // compared.
            if (b == now.end() || (a != known_.end() && a->first < b->first)) {
                changed.push_back((a++)->first); // removed
            } else if (a == known_.end() || b->first < a->first) {
                changed.push_back((b++)->first); // added
            } else {
                if (!(a->second == b->second)) changed.push_back(b->first);
                ++a;
                ++b;
            }
        }
    }
    // A flag and not a test for an empty known_, since a directory may really hold no watched file
    // at the first poll.
    first_ = false;
    known_ = std::move(now);
    return changed;
}

} // namespace engine
