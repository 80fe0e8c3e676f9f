#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

enum class Severity { Warning, Error };

// One problem found in a content file: the file, where in it (a JSON pointer
// such as "/objects/0/components/1/OnInit/0/call"; "" for the whole document)
// and what was expected and found.
struct Diagnostic {
    Severity severity = Severity::Error;
    std::string file;
    std::string path;
    std::string message;

    // "file: json-path: message", with "warning: " before the message of a warning.
    std::string text() const;
};

// Collects every problem of a load instead of stopping at the first one.
class Diagnostics {
public:
    // Past this many entries further problems are counted but not kept, so a
    // hostile file cannot make the list grow without bound.
    static constexpr size_t MaxKept = 1000;

    void error(std::string file, std::string path, std::string message);
    void warning(std::string file, std::string path, std::string message);
    void add(Diagnostic d);
    void append(const Diagnostics& other);

    const std::vector<Diagnostic>& all() const { return entries_; }
    size_t errorCount() const { return errors_; }
    size_t warningCount() const { return warnings_; }
    size_t count() const { return errors_ + warnings_; }
    bool hasErrors() const { return errors_ > 0; }
    bool empty() const { return count() == 0; }
    void clear();

    // True when some kept entry's text() contains `text`.
    bool contains(std::string_view text) const;
    // Writes every entry to the log: errors as error lines, warnings as warnings.
    void writeTo(Log& log) const;

private:
    std::vector<Diagnostic> entries_;
    size_t errors_ = 0;
    size_t warnings_ = 0;
};

} // namespace engine
