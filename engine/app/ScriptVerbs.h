#pragma once

#include "engine/app/ScriptCommand.h"
#include "engine/app/ScriptWords.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ScriptRunner;

// One command of the play scripts: its name (one word, or two for a family such as
// "key down" or "expect moved"), its form as the README lists it, a line of help, how
// it reads the words after its name into a command, and how it runs.
struct ScriptVerb {
    std::string name;
    std::string usage;
    std::string help;
    // Reads the words after the name; ScriptWords::fail on anything it does not take.
    std::function<void(ScriptWords&, ScriptCommand&)> parse;
    // Runs a parsed command; false with `failure` ("expected ... but saw ...").
    std::function<bool(ScriptRunner&, const ScriptCommand&, std::string& failure)> run;
    // The command looks for the text in the log: the runner follows it from the start.
    bool readsLog = false;
};

// The verbs a script may use, in the order they were added. The engine adds its own
// (engineVerbs()); a game adds the ones that know its names (walk-to).
class ScriptVerbs {
public:
    // The engine's verbs: play, input and check commands.
    static ScriptVerbs engineVerbs();

    // A later verb with the same name replaces the earlier one.
    void add(ScriptVerb verb);
    // The verb for the words of a line: a two-word name before a one-word one. Null when
    // none fits, with `problem` saying what was expected.
    std::shared_ptr<const ScriptVerb> find(const std::vector<std::string>& words, size_t& used,
                                           std::string& problem) const;
    const std::vector<std::shared_ptr<const ScriptVerb>>& all() const { return verbs_; }

private:
    std::vector<std::shared_ptr<const ScriptVerb>> verbs_;
};

// The verb groups engineVerbs() is made of.
void addPlayVerbs(ScriptVerbs& verbs);
void addInputVerbs(ScriptVerbs& verbs);
void addCheckVerbs(ScriptVerbs& verbs);

// `walk-to`: steers the object with `playerTag` by the movement axes toward an object
// or a ground point, holding `runButton` with "run"; the names are the game's.
struct WalkToNames {
    std::string playerTag;
    std::string horizontalAxis;
    std::string verticalAxis;
    std::string runButton;
};
ScriptVerb walkToVerb(WalkToNames names);

} // namespace engine
