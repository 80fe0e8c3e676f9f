#pragma once

#include "engine/app/Script.h"
#include "engine/math/Vec3.h"

#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FrameLoop;
class GameObject;

// Plays a parsed script against a started FrameLoop: feeds input, waits frames,
// checks expectations. The first failing command stops the run with
// "script FILE:LINE: expected ... but saw ..." on `err`; a complete run writes
// "script passed: N commands" on `out`.
//
// Objects are named by a path from a root ("/HUD/Panel", active or not) or by a
// name, which must be unique among the active objects (or, when none is active,
// among the inactive ones). Log expectations look at the lines written since the
// start or the last `mark`, and match a line that contains the text. The runner
// keeps, for each text the script looks for, the first line since the mark that
// contains it: a long run needs no more memory than a short one.
class ScriptRunner {
public:
    // A `wait S s` that has not seen S seconds of game time pass after this many
    // seconds of frame time fails (the time scale stayed at 0, say).
    static constexpr double MaxWaitFrameTime = 600;

    ScriptRunner(FrameLoop& loop, std::ostream& out, std::ostream& err);

    // 0 when every command passed (or the script has parse errors: 1 then, and nothing runs).
    int run(const Script& script);

    // What the verbs (ScriptVerbs) use to run their commands.
    FrameLoop& loop() { return loop_; }
    // The object a script names, or null with `failure` set ("expected ... but saw ...").
    GameObject* resolve(const std::string& target, std::string& failure) const;
    // Plays one frame; false with `failure` when the game quit.
    bool playFrame(std::string& failure);
    // The first line since the mark that contains `text` (a text some command of the
    // script looks for), or null.
    const std::string* findLog(const std::string& text) const;
    // The last line written to the log, if any.
    const std::optional<std::string>& lastLogLine() const { return lastLogLine_; }
    // "since the mark on line N" or "since the start".
    std::string sinceMark() const;
    // Forgets the log lines seen and notes where every object stands, as of `line`.
    void mark(int line);
    // Where `o` stood at the last mark, or null with `failure` set.
    const Vec3* markedPosition(const GameObject& o, std::string& failure) const;
    // Writes a note about a command to the output ("script FILE:LINE: note: ...").
    void note(const ScriptCommand& command, const std::string& text);

    // "A, B, C": the live components of an object, for messages.
    static std::string componentNames(const GameObject& o);
    static std::string join(const std::vector<std::string>& items);

private:
    void seeLogLine(const std::string& line);

    FrameLoop& loop_;
    std::ostream& out_;
    std::ostream& err_;
    const Script* script_ = nullptr;
    int markLine_ = 0;
    // Where every object stood at the last mark, by path.
    std::unordered_map<std::string, Vec3> markPositions_;
    // Each text a log command of the script looks for -> the first line since the mark with it.
    std::unordered_map<std::string, std::optional<std::string>> logMatches_;
    std::optional<std::string> lastLogLine_;
};

} // namespace engine
