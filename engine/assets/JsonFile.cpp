/*
 * Reads JSON text from disk, parses it into a node tree and words the messages about what went
 * wrong. Failures come back as false with an error text, whose opening words other code depends
 * on: notJson() rewrites that prefix, and JsonDocument looks for the line position in it. The
 * remaining helpers describe a value and escape a key for use in messages and JSON pointers.
 */
#include "engine/assets/JsonFile.h"

#include "engine/assets/JsonDocument.h"
#include "engine/assets/JsonPlace.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

bool JsonFile::readText(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "file not found";
        return false;
    }
    // Binary mode keeps the bytes as they are on disk, with no line-end translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    // The spare capacity lets JsonDocument::parse read this string in place; a plain copy of it
    // may lose that room and is then copied again for the parse.
    text = JsonDocument::padded(buffer.str());
    return true;
}

bool JsonFile::parse(std::string_view text, nlohmann::json& out, std::string& error) {
    try {
        // Assigned only once the whole text has parsed, so a failure leaves the caller's value as
        // it was.
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // The library's text reads "[json.exception.parse_error.101] parse error at line 3, column 7: ...".
        std::string what = e.what();
        size_t at = what.find(" at line ");
        error = "malformed JSON" + (at == std::string::npos ? ": " + what : what.substr(at));
    } catch (const std::exception& e) {
        // A number too large for a double, say: the library does not say where.
        std::string place = JsonPlace::firstProblem(text, static_cast<size_t>(-1));
        error = place.empty() ? std::string("malformed JSON: ") + e.what() : "malformed JSON " + place;
    }
    return false;
}

std::string JsonFile::notJson(const std::string& parseError) {
    const std::string prefix = "malformed JSON";
    if (parseError.rfind(prefix, 0) != 0) return "not valid JSON: " + parseError;
    std::string rest = parseError.substr(prefix.size());
    return "not valid JSON" + (rest.rfind(": ", 0) == 0 || rest.rfind(" at ", 0) == 0 ? rest : ": " + rest);
}

std::string JsonFile::describe(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "the number " + value.dump();
    case nlohmann::json::value_t::string: {
        std::string s = value.get<std::string>();
        // Cuts by bytes: 61 become 57 plus three dots, so 60 at most. The cut can split a UTF-8
        // character, and the replace handler below then substitutes the broken bytes where the
        // default one would throw.
        if (s.size() > 60) s = s.substr(0, 57) + "...";
        return "the string " +
               nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    case nlohmann::json::value_t::array:
        return "an array of " + std::to_string(value.size());
    case nlohmann::json::value_t::object:
        return "an object";
    default:
        return "a value";
    }
}

std::string JsonFile::escapeKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    // A single pass over the input never escapes its own output: "a/b~c" becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

} // namespace engine
