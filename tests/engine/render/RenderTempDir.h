#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine::render_test {

// A fresh directory under the system temp folder, removed with everything in it.
class RenderTempDir {
public:
    RenderTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "render-test-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~RenderTempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    RenderTempDir(const RenderTempDir&) = delete;
    RenderTempDir& operator=(const RenderTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace engine::render_test
