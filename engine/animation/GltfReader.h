#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ModelAsset;

// Reads a binary glTF 2.0 file into a ModelAsset. Every buffer must be inside
// the file: references to other files are refused, so a model cannot make the
// game read outside the content folder.
class GltfReader {
public:
    // Null and "file: place: reason" for a malformed or unsupported file.
    static std::shared_ptr<ModelAsset> read(const std::filesystem::path& file, std::string& error);
    // The same from bytes in memory; `sourceName` is used in messages.
    static std::shared_ptr<ModelAsset> parse(const std::vector<unsigned char>& bytes,
                                             const std::string& sourceName, std::string& error);
};

} // namespace engine
