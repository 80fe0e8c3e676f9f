#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

struct ScriptVerb;

// One parsed line of a play script. Which fields are used depends on the verb, whose
// parser has already checked their number and form.
struct ScriptCommand {
    std::shared_ptr<const ScriptVerb> verb; // what the line does (ScriptVerbs)
    int line = 0;
    std::string source; // the line as written, for messages
    std::string target;
    std::string name;
    std::string text;
    std::optional<std::string> argument;
    bool argumentQuoted = false; // the argument was written in quotes: prefer a string
    long count = 0;
    double number = 0;
    float x = 0, y = 0;
    double timeout = 0;         // seconds of game time a command may take
    std::optional<double> most; // an upper bound a check allows
};

} // namespace engine
