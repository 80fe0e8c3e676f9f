// A folder of this fuzzer process's own for targets whose reader takes a file:
// each input is written there, read back by the reader under test, and the folder
// emptied again so one input never sees another's files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

class Scratch {
public:
    Scratch() {
        // A memory file system where there is one: the store syncs every commit to disk.
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        dir_ = base / ("game-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_, ec);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

    // Empties the folder and writes `name` (a relative path) with the input's bytes.
    std::filesystem::path write(const std::string& name, const uint8_t* data, size_t size) {
        clear();
        return add(name, data, size);
    }
    // Writes one more file without emptying the folder.
    std::filesystem::path add(const std::string& name, const uint8_t* data, size_t size) {
        std::filesystem::path file = dir_ / name;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return file;
    }
    std::filesystem::path add(const std::string& name, const std::string& text) {
        return add(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    void clear() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

private:
    std::filesystem::path dir_;
};

// The one scratch folder of the process, removed when it ends.
inline Scratch& scratch() {
    static Scratch s;
    return s;
}

} // namespace fuzz
