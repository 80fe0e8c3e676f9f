/*
 * Runs the commands of a parsed script in order and stops at the first that fails, returning 0 or
 * 1. For the length of a run it listens to the engine's log and keeps, for the texts the script
 * asks about, the first matching line. The verbs call back into the runner to find objects, play
 * frames and query that log. A mark starts the matches afresh and records positions, against which
 * later checks compare.
 */
#include "engine/app/ScriptRunner.h"

#include "engine/app/FrameLoop.h"
#include "engine/app/ScriptVerbs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

std::string quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string join(const std::vector<std::string>& items) {
    return ScriptRunner::join(items);
}

// Why a path does not lead to an object: the first step that is missing.
std::string missingPathReason(const World& world, const std::string& path) {
    std::vector<std::string> parts;
    size_t start = path.starts_with('/') ? 1 : 0;
    // `<=` lets a trailing slash give an empty last part, and even "/" gives one part, so parts[0]
    // always exists. "/HUD/Panel" starts at 1, yields "HUD", goes on at 5, yields "Panel" and ends
    // with start at 11, past the size of 10.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    std::vector<std::string> names;
    const GameObject* at = nullptr;
    for (GameObject* r : world.roots())
        if (!r->destroyPending() && r->name() == parts[0]) at = r;
    if (!at) {
        for (GameObject* r : world.roots())
            if (!r->destroyPending()) names.push_back(r->name());
        return "no root named " + quote(parts[0]) + " (roots: " + join(names) + ")";
    }
    std::string walked = "/" + parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
        const GameObject* next = nullptr;
        for (GameObject* c : at->children())
            if (!c->destroyPending() && c->name() == parts[i]) next = c;
        if (!next) {
            for (GameObject* c : at->children())
                if (!c->destroyPending()) names.push_back(c->name());
            return walked + " has no child " + quote(parts[i]) +
                   (names.empty() ? " (it has no children)" : " (children: " + join(names) + ")");
        }
        at = next;
        walked += "/" + parts[i];
    }
    // Reached when this walk finds every step although the world's own lookup found nothing.
    return "no such object";
}

} // namespace

ScriptRunner::ScriptRunner(FrameLoop& loop, std::ostream& out, std::ostream& err)
    : loop_(loop), out_(out), err_(err) {}

std::string ScriptRunner::join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

std::string ScriptRunner::componentNames(const GameObject& o) {
    std::vector<std::string> names;
    for (auto& c : o.components())
        if (c->alive()) names.emplace_back(c->typeName());
    return join(names);
}

int ScriptRunner::run(const Script& script) {
    // note() describes commands through this pointer, so the script must stay alive while its
    // commands run.
    script_ = &script;
    if (!script.ok()) {
        for (const auto& e : script.errors())
            err_ << script.describe(e) << "\n";
        err_.flush();
        return 1;
    }
    markLine_ = 0;
    logMatches_.clear();
    lastLogLine_.reset();
    // The texts are registered before any command runs, so a line logged early in the script is
    // still found by a later command. A text used twice shares one entry.
    for (const ScriptCommand& cmd : script.commands())
        if (cmd.verb->readsLog) logMatches_.emplace(cmd.text, std::nullopt);
    Log& log = loop_.engine().log();
    // The sink captures `this`, so it must not outlive the run. The guard removes it on every way
    // out, including the early return on a failure.
    struct SinkGuard {
        Log& log;
        int id;
        ~SinkGuard() { log.removeSink(id); }
    } sink{log, log.addSink([this](const LogLine& line) { seeLogLine(line.text); })};

    for (const ScriptCommand& cmd : script.commands()) {
        std::string failure;
        bool ok = false;
        try {
            ok = cmd.verb->run(*this, cmd, failure);
        } catch (const std::exception& e) {
            failure = "expected " + quote(cmd.source) + " to run but saw it fail: " + e.what();
        }
        if (!ok) {
            err_ << script.describe({cmd.line, failure}) << "\n";
            err_.flush();
            return 1;
        }
    }
    out_ << "script passed: " << script.commands().size() << " commands\n";
    out_.flush();
    return 0;
}

GameObject* ScriptRunner::resolve(const std::string& target, std::string& failure) const {
    World& world = loop_.engine().world();
    // One slash anywhere makes the target a path; a plain name never goes through findByPath.
    if (target.find('/') != std::string::npos) {
        if (GameObject* o = world.findByPath(target)) return o;
        failure = "expected an object at " + quote(target) + " but saw " + missingPathReason(world, target);
        return nullptr;
    }
    // Active objects win over inactive ones of the same name. With one active "Door" and two
    // inactive ones the active one is returned; with none active, the two inactive ones are
    // ambiguous and the command fails with both paths.
    std::vector<GameObject*> active, inactive;
    world.forEachObject([&](GameObject& o) {
        if (o.destroyPending() || o.name() != target) return;
        (o.activeInHierarchy() ? active : inactive).push_back(&o);
    });
    const auto& matches = active.empty() ? inactive : active;
    if (matches.size() == 1) return matches.front();
    if (matches.empty()) {
        failure = "expected an object named " + quote(target) + " but saw none";
        return nullptr;
    }
    std::vector<std::string> paths;
    for (GameObject* o : matches)
        paths.push_back(o->path());
    failure = "expected one " + std::string(active.empty() ? "inactive" : "active") + " object named " +
              quote(target) + " but saw " + std::to_string(matches.size()) + ": " + join(paths) +
              " (name it by its path)";
    return nullptr;
}

bool ScriptRunner::playFrame(std::string& failure) {
    if (loop_.frame()) return true;
    failure =
        "expected the game to keep running but saw it quit (window closed, quit asked or a stop signal)";
    return false;
}

// Called by the log sink for each line. A text that already has its match is skipped, which keeps
// the first line rather than the latest, and one line may satisfy several texts.
void ScriptRunner::seeLogLine(const std::string& line) {
    for (auto& [text, match] : logMatches_)
        if (!match && line.find(text) != std::string::npos) match = line;
    lastLogLine_ = line;
}

// Null means either that no line matched since the mark or that the text was never registered. The
// pointer leads into the map, so do not keep it across a mark() or a new run.
const std::string* ScriptRunner::findLog(const std::string& text) const {
    auto it = logMatches_.find(text);
    return it != logMatches_.end() && it->second ? &*it->second : nullptr;
}

const Vec3* ScriptRunner::markedPosition(const GameObject& o, std::string& failure) const {
    auto at = markPositions_.find(o.path());
    if (at != markPositions_.end()) return &at->second;
    // A `markLine_` of 0 stands for "no mark yet", which tells an object that is new since the
    // mark from a script that never made one.
    failure = "expected " + o.path() + " to have stood somewhere at a mark but saw " +
              (markLine_ ? "it appear after the mark" : std::string("no mark"));
    return nullptr;
}

std::string ScriptRunner::sinceMark() const {
    return markLine_ > 0 ? "since the mark on line " + std::to_string(markLine_) : "since the start";
}

void ScriptRunner::mark(int line) {
    // Only the matches are cleared. The texts must stay as keys, or seeLogLine would stop looking
    // for them.
    for (auto& [text, match] : logMatches_)
        match.reset();
    markLine_ = line;
    markPositions_.clear();
    loop_.engine().world().forEachObject(
        [&](GameObject& o) { markPositions_[o.path()] = o.transform().position(); });
}

void ScriptRunner::note(const ScriptCommand& command, const std::string& text) {
    out_ << script_->describe({command.line, "note: " + text}) << "\n";
}

} // namespace engine
