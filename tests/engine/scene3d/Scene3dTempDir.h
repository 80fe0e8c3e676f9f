#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace engine::scene3d_test {

// A fresh directory under the system temp folder, removed with everything in it.
class Scene3dTempDir {
public:
    Scene3dTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scene3d-test-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~Scene3dTempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    Scene3dTempDir(const Scene3dTempDir&) = delete;
    Scene3dTempDir& operator=(const Scene3dTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

} // namespace engine::scene3d_test
