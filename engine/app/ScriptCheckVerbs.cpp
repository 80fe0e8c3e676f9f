/*
 * Defines the `expect` verbs as pairs of functions that addCheckVerbs() registers: a parse
 * function that runs while the script is read and fills fields of the ScriptCommand, and a run
 * function that later compares those fields with the live game. A run function returns true when
 * the check holds; otherwise it writes what was expected and what was seen into failure and
 * returns false. The log, moved, above and below checks measure from the runner's last mark, the
 * others look at the present state.
 */
#include "engine/app/FrameLoop.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/ScriptVerbs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <limits>

// The checks: `expect ...` fails the run when the game is not as the script says.

namespace engine {

namespace {

using Words = ScriptWords;
const auto quote = ScriptWords::quote;

// Folds only A to Z, so "MENU" equals "menu" but accented letters must match byte for byte.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

void parseLogText(Words& w, ScriptCommand& cmd) {
    cmd.text = w.word("the log text");
}

bool runLog(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    if (r.findLog(cmd.text)) return true;
    failure = "expected log " + quote(cmd.text) + " " + r.sinceMark() + " but saw no such line";
    return false;
}

// The mirror of runLog(): a line found is the failure, and it is quoted in the message so the
// reader sees what matched.
bool runNoLog(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    const std::string* line = r.findLog(cmd.text);
    if (!line) return true;
    failure = "expected no log " + quote(cmd.text) + " " + r.sinceMark() + " but saw " + quote(*line);
    return false;
}

void parseTarget(Words& w, ScriptCommand& cmd) {
    cmd.target = w.word("an object name or /path");
}

// Tests the state in the hierarchy, not the object's own flag. A button switched on under a hidden
// panel counts as inactive, and the message then says that a parent is the cause.
bool expectActive(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure, bool wantActive) {
    GameObject* o = r.resolve(cmd.target, failure);
    if (!o) return false;
    if (o->activeInHierarchy() == wantActive) return true;
    std::string state = "active";
    if (!o->activeInHierarchy()) state = o->activeSelf() ? "inactive (a parent is inactive)" : "inactive";
    failure = "expected " + o->path() + (wantActive ? " active" : " inactive") + " but saw it " + state;
    return false;
}
bool runActive(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    return expectActive(r, cmd, failure, true);
}
bool runInactive(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    return expectActive(r, cmd, failure, false);
}

void parseText(Words& w, ScriptCommand& cmd) {
    cmd.target = w.word("an object name or /path");
    cmd.text = w.word("the expected text");
}

bool runText(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    GameObject* o = r.resolve(cmd.target, failure);
    if (!o) return false;
    std::string actual;
    // Text is tried first, so an object carrying both components is judged by its Text. The
    // comparison is exact, including case and spaces.
    if (auto* t = o->getComponent<Text>())
        actual = t->text;
    else if (auto* f = o->getComponent<InputField>())
        actual = f->text();
    else {
        failure =
            "expected a Text component on " + o->path() + " but saw " + ScriptRunner::componentNames(*o);
        return false;
    }
    if (actual == cmd.text) return true;
    failure = "expected text " + quote(cmd.text) + " on " + o->path() + " but saw " + quote(actual);
    return false;
}

void parseKey(Words& w, ScriptCommand& cmd) {
    cmd.name = w.word("a store key");
    // The bounds are those of the int32_t that runKey() reads from the store, so a number that
    // could never match is refused while parsing.
    cmd.count = w.integer("a 32-bit integer", std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max());
}

bool runKey(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    KeyValueStore* store = r.loop().engine().find<KeyValueStore>();
    if (!store) {
        failure = "expected a key-value store but saw none open";
        return false;
    }
    // An unset key reads 0, so `expect key coins 0` passes whether the key holds 0 or was never
    // written. The message tells the two apart when another value was expected.
    int32_t v = store->getInt(cmd.name);
    if (v == cmd.count) return true;
    failure = "expected key " + quote(cmd.name) + " to be " + std::to_string(cmd.count) + " but saw " +
              std::to_string(v) + (store->hasKey(cmd.name) ? "" : " (the key is not set)");
    return false;
}

void parseScene(Words& w, ScriptCommand& cmd) {
    cmd.name = w.word("a scene name");
}

bool runScene(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    // The name is compared only when a scene is active, and without regard to case, so `expect
    // scene mainmenu` accepts "MainMenu".
    SceneInfo active = r.loop().engine().world().scenes().activeScene();
    if (active.valid() && equalsIgnoringCase(active.name, cmd.name)) return true;
    failure = "expected scene " + quote(cmd.name) + " but saw " +
              (active.valid() ? quote(active.name) : std::string("no scene loaded"));
    return false;
}

void parseMoved(Words& w, ScriptCommand& cmd) {
    cmd.target = w.word("an object name or /path");
    cmd.number = w.number("a distance (0 or more)", 0, 1e6);
    // The least distance just read is the lower bound for the greatest, so `expect moved Crate 2
    // 5` parses and `expect moved Crate 5 2` does not. Left out, most stays empty and there is no
    // upper limit.
    if (w.more()) cmd.most = w.number("a greatest distance (at least the least one)", cmd.number, 1e6);
}

bool runMoved(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    GameObject* o = r.resolve(cmd.target, failure);
    if (!o) return false;
    const Vec3* marked = r.markedPosition(*o, failure);
    if (!marked) return false;
    // This is the straight line between the marked and the present position, not the path
    // travelled: an object that walks a circle back to its mark has moved 0. Both limits are
    // inclusive, so with 2 and 5 a move of 3.4 passes and 5.1 fails.
    float moved = Vec3::distance(*marked, o->transform().position());
    if (moved >= cmd.number && (!cmd.most || moved <= *cmd.most)) return true;
    failure = "expected " + o->path() + " to have moved " +
              (cmd.most ? "between " + std::to_string(cmd.number) + " and " + std::to_string(*cmd.most)
                        : "at least " + std::to_string(cmd.number)) +
              " " + r.sinceMark() + " but saw it move " + std::to_string(moved);
    return false;
}

void parseHeight(Words& w, ScriptCommand& cmd) {
    cmd.target = w.word("an object name or /path");
    // Negative heights are allowed because the value is relative to the mark: `expect below Lift
    // -1` asks that the lift has sunk by at least a metre.
    cmd.number = w.number("a height in metres", -1e6, 1e6);
}

bool expectHeight(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure, bool above) {
    GameObject* o = r.resolve(cmd.target, failure);
    if (!o) return false;
    const Vec3* marked = r.markedPosition(*o, failure);
    if (!marked) return false;
    // Only y counts, so sideways movement has no effect. From a marked y of 2 to 3.5 the rise is
    // 1.5: `above 1` passes and `below 1` fails. A rise equal to the limit passes both.
    float rise = o->transform().position().y - marked->y;
    if (above ? rise >= cmd.number : rise <= cmd.number) return true;
    failure = "expected " + o->path() + " to stand " + (above ? "at least " : "at most ") +
              std::to_string(cmd.number) + " above its height at the mark but saw it " +
              std::to_string(rise) + " above";
    return false;
}
bool runAbove(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    return expectHeight(r, cmd, failure, true);
}
bool runBelow(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    return expectHeight(r, cmd, failure, false);
}

} // namespace

// Each entry gives the words that select the verb, its usage, a help text, the parser and the
// runner. Parser and runner must agree on the fields: runKey() reads name and count, so paired
// with parseText() it would compare against an empty name and 0.
void addCheckVerbs(ScriptVerbs& verbs) {
    verbs.add({"expect log", "expect log \"TEXT\"", "a log line since the last mark holds TEXT", parseLogText,
               runLog, true});
    verbs.add({"expect no-log", "expect no-log \"TEXT\"", "no log line since the last mark holds TEXT",
               parseLogText, runNoLog, true});
    verbs.add(
        {"expect active", "expect active OBJ", "OBJ is active in the hierarchy", parseTarget, runActive});
    verbs.add({"expect inactive", "expect inactive OBJ", "OBJ is not active in the hierarchy", parseTarget,
               runInactive});
    verbs.add({"expect text", "expect text OBJ \"VALUE\"", "OBJ's text or input field reads VALUE", parseText,
               runText});
    verbs.add({"expect key", "expect key KEY INT", "the store holds INT under KEY (a missing key reads 0)",
               parseKey, runKey});
    verbs.add({"expect scene", "expect scene NAME", "the active scene is NAME", parseScene, runScene});
    verbs.add({"expect moved", "expect moved OBJ DISTANCE [MOST]",
               "OBJ moved at least DISTANCE, and at most MOST, since the last mark", parseMoved, runMoved});
    verbs.add({"expect above", "expect above OBJ HEIGHT",
               "OBJ stands at least HEIGHT metres above its height at the last mark", parseHeight, runAbove});
    verbs.add({"expect below", "expect below OBJ HEIGHT",
               "OBJ stands at most HEIGHT metres above its height at the last mark", parseHeight, runBelow});
}

} // namespace engine
