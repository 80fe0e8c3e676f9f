#pragma once

#include "engine/app/ScriptCommand.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ScriptVerbs;

// A play script: one command per line, '#' starts a comment, words with spaces go
// in double quotes (\" and \\ inside). Parsing checks every line before anything
// runs and keeps one message per bad line.
class Script {
public:
    struct Error {
        int line = 0;
        std::string message;
    };

    // Default time wait-until waits before failing, in seconds of frame time.
    static constexpr double DefaultWaitTimeout = 30;
    // How near `walk-to` brings the player to its target, in metres.
    static constexpr double DefaultWalkRadius = 0.6;

    // Each line is read by the verb its first words name (ScriptVerbs).
    static Script parse(std::string_view text, std::string fileName, const ScriptVerbs& verbs);
    // Reads and parses a file; an unreadable file is an error on line 0.
    static Script load(const std::filesystem::path& file, const ScriptVerbs& verbs);

    const std::string& fileName() const { return fileName_; }
    const std::vector<ScriptCommand>& commands() const { return commands_; }
    const std::vector<Error>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }
    // "script FILE:LINE: message" (no LINE for line 0).
    std::string describe(const Error& error) const;

    // Splits one line into words; false with a reason on an unterminated quote or a
    // bad escape. `quoted` tells, per word, whether it was written in quotes.
    static bool tokenize(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
                         std::string& error);

private:
    void parseLine(std::string_view line, int number, const ScriptVerbs& verbs);

    std::string fileName_;
    std::vector<ScriptCommand> commands_;
    std::vector<Error> errors_;
};

} // namespace engine
