#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Reading content files as JSON without exceptions, with messages fit for a
// level designer: where a parse failed (line and column) and what a value is.
class JsonFile {
public:
    // Reads a whole file; false with `error` when it cannot be opened or read.
    static bool readText(const std::filesystem::path& file, std::string& text, std::string& error);
    // Parses text; false with `error` naming line and column when it is not JSON.
    static bool parse(std::string_view text, nlohmann::json& out, std::string& error);
    // parse()'s error as "not valid JSON at line L, column C: ..." for settings messages.
    static std::string notJson(const std::string& parseError);
    // A short description of a value for messages: `the string "abc"`, `an array`, `the number 2.5`.
    static std::string describe(const nlohmann::json& value);
    // A key escaped for use in a JSON pointer ("a/b" -> "a~1b").
    static std::string escapeKey(std::string_view key);
};

} // namespace engine
