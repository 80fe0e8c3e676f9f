/*
 * Supplies the script commands that advance frames, load scenes, call operations on objects, write
 * the store and the log, and take screenshots. A command is split in two: a parse function turns
 * the words of the line into fields of a ScriptCommand, and a run function later reads those
 * fields back against the live engine. The fields are shared by all commands and mean something
 * different to each, so the two halves must agree on which one holds what. A run function that
 * returns false fills `failure`, which ScriptRunner::run prints before it stops the script.
 * addPlayVerbs ties the halves together under their names.
 */
#include "engine/app/FrameLoop.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/ScriptVerbs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/reflect/Binder.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"

#include <cmath>
#include <limits>

// The verbs that play the game: frames and time, scenes, calls, the store, notes.

namespace engine {

namespace {

using Words = ScriptWords;
const auto quote = ScriptWords::quote;

void parseFrameTime(Words& w, ScriptCommand& cmd) {
    // The bounds of number() are inclusive, so a minimum of 0 would let 0 through; 1e-6 is what
    // enforces "above 0".
    cmd.number = w.number("a frame time in seconds (above 0, at most 1)", 1e-6, 1.0);
}

bool runFrameTime(ScriptRunner& r, const ScriptCommand& cmd, std::string&) {
    r.loop().setFixedFrameTime(static_cast<float>(cmd.number));
    return true;
}

void parseScene(Words& w, ScriptCommand& cmd) {
    cmd.target = w.word("a scene name");
}

bool runScene(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    std::string error;
    if (r.loop().loadScene(cmd.target, error)) return true;
    // The loader's own message is kept at the end, so the script's author sees the cause as well
    // as the command that met it.
    failure = "expected scene " + quote(cmd.target) + " to load but saw: " + error;
    return false;
}

// "wait N frames" keeps the count in `count` and "frames" in `name`; "wait S s" the seconds in `number`.
void parseWait(Words& w, ScriptCommand& cmd) {
    // The unit is not known yet, so one range serves both. Its top, 1e9, also fits a 32-bit long,
    // which keeps the cast to `count` below in range.
    double amount = w.number("a number of frames or seconds", 0, 1e9);
    std::string unit = w.word("\"frames\" or \"s\"");
    if (unit == "frames" || unit == "frame") {
        // "wait 2.5 frames" is refused here, while "wait 2.5 s" is fine. Without the check the
        // cast would quietly play 2 frames.
        if (amount != std::floor(amount))
            w.fail("expected a whole number of frames but saw " + quote(std::to_string(amount)));
        // Singular and plural spellings collapse to one stored word per unit, so runWait needs to
        // compare `name` with "s" only.
        cmd.name = "frames";
        cmd.count = static_cast<long>(amount);
    } else if (unit == "s" || unit == "seconds" || unit == "second") {
        cmd.name = "s";
        cmd.number = amount;
    } else {
        w.fail("expected \"frames\" or \"s\" but saw " + quote(unit));
    }
}

// Plays frames until the scaled game clock has advanced by `seconds`. The number of frames
// therefore depends on the time scale: at 0.5 it takes about twice as many as at 1. A wait of 0
// returns at once without playing a frame.
bool waitSeconds(ScriptRunner& r, double seconds, std::string& failure) {
    Time& time = r.loop().engine().world().time();
    double until = time.time + seconds;
    // The limit is measured on the unscaled clock because the scaled one may stand still: at time
    // scale 0 the loop below would otherwise never end.
    double startReal = time.unscaledTime;
    // Game time is summed from float frame lengths; do not play an extra frame for rounding.
    while (time.time + 1e-6 < until) {
        if (time.unscaledTime - startReal > ScriptRunner::MaxWaitFrameTime) {
            // `until - seconds` gives back the game time at which the wait began, so the message
            // reports how much game time really passed.
            failure = "expected " + std::to_string(seconds) + " s of game time to pass but saw " +
                      std::to_string(time.time - (until - seconds)) + " s after " +
                      std::to_string(ScriptRunner::MaxWaitFrameTime) + " s of frames (time scale " +
                      std::to_string(time.timeScale) + ")";
            return false;
        }
        if (!r.playFrame(failure)) return false;
    }
    return true;
}

bool runWait(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    if (cmd.name == "s") return waitSeconds(r, cmd.number, failure);
    // The frames are counted whatever their length or the time scale. A count of 0 plays nothing
    // and passes.
    for (long i = 0; i < cmd.count; ++i)
        if (!r.playFrame(failure)) return false;
    return true;
}

void parseWaitUntil(Words& w, ScriptCommand& cmd) {
    w.keyword("log");
    cmd.text = w.word("the log text to wait for");
    // The default goes in first and is overwritten only when more words follow, so runWaitUntil
    // always finds a usable limit in `number`.
    cmd.number = Script::DefaultWaitTimeout;
    if (w.more()) {
        w.keyword("timeout");
        cmd.number = w.number("a timeout in seconds (above 0)", 1e-6, 1e7);
    }
}

// Looks for the text before playing anything, so a line logged since the last mark passes without
// a frame. The timeout runs on unscaled time and thus still expires while the game is paused by a
// time scale of 0. With a timeout of 1 and frames of 0.25 s, four frames are played, and the log
// is checked once more after the fourth before the command fails.
bool runWaitUntil(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    Time& time = r.loop().engine().world().time();
    double startReal = time.unscaledTime;
    while (!r.findLog(cmd.text)) {
        if (time.unscaledTime - startReal >= cmd.number) {
            failure = "expected log " + quote(cmd.text) + " within " + std::to_string(cmd.number) +
                      " s but saw no such line " + r.sinceMark() +
                      (r.lastLogLine() ? " (last line: " + quote(*r.lastLogLine()) + ")"
                                       : std::string(" (nothing was logged)"));
            return false;
        }
        if (!r.playFrame(failure)) return false;
    }
    return true;
}

void parseCall(Words& w, ScriptCommand& cmd) {
    cmd.target = w.word("an object name or /path");
    cmd.name = w.word("Type.Operation");
    size_t dot = cmd.name.find('.');
    // Both sides of the dot must be non-empty: "Door", ".Open" and "Door." are all refused.
    // runCall relies on this and splits the name without checking again.
    if (dot == std::string::npos || dot == 0 || dot + 1 == cmd.name.size())
        w.fail("expected Type.Operation but saw " + quote(cmd.name));
    if (w.more()) {
        cmd.argument = w.word("an argument");
        // Whether the word was quoted is kept beside it, because ScalarValue::fromToken takes both
        // when runCall turns the text into a value.
        cmd.argumentQuoted = w.lastQuoted();
    }
}

// Arguments of script calls name objects as the script's other commands do: by
// path or by a unique name.
class ScriptArguments : public ArgumentResolver {
public:
    // Keeps a reference only, so the runner must outlive the resolver; runCall makes one on its
    // stack for a single call.
    explicit ScriptArguments(const ScriptRunner& runner) : runner_(runner) {}
    GameObject* object(std::string_view path, std::string& problem) override {
        return runner_.resolve(std::string(path), problem);
    }
    // Finds the object first and then the component on it, so the two ways to fail give different
    // messages: the object is missing, or it lacks that component. In the second case the
    // components it does have are listed.
    Component* component(std::string_view path, const TypeInfo* type, const std::string& typeName,
                         std::string& problem) override {
        GameObject* o = runner_.resolve(std::string(path), problem);
        if (!o) return nullptr;
        // A null `type` counts as a component that was not found and is reported by its
        // `typeName`.
        Component* c = type ? o->findComponent(*type) : nullptr;
        if (!c)
            problem = "expected a " + typeName + " on " + o->path() + " but saw " +
                      ScriptRunner::componentNames(*o);
        return c;
    }
    // Script calls take no assets: whatever the path, this reports a problem and returns null.
    std::shared_ptr<Asset> asset(std::string_view path, const std::string& type,
                                 std::string& problem) override {
        problem = "expected an object or a value but saw the asset path " + quote(std::string(path));
        return nullptr;
    }

private:
    const ScriptRunner& runner_;
};

// Why an operation did not bind: the operations the type has, or the arguments it takes.
std::string bindFailure(const ScriptCommand& cmd, const TypeInfo& type, const std::string& typeName,
                        const std::string& opName, const BindProblem& problem) {
    if (problem.kind == BindProblem::Kind::UnknownOperation) {
        std::vector<std::string> names;
        // Walks from the type up through its bases, so inherited operations are offered too, the
        // type's own first.
        for (const TypeInfo* t = &type; t; t = t->base)
            for (const auto& op : t->operations)
                names.push_back(op.name);
        return "expected an operation of " + typeName + " (" + ScriptRunner::join(names) + ") but saw " +
               quote(opName);
    }
    // Several operations may share a name and differ in their parameter, so each one found adds
    // its own entry to the list.
    std::vector<std::string> takes;
    for (const OperationInfo* op : type.findOperations(opName))
        takes.push_back(op->param == ParamKind::None ? "no argument" : paramKindName(op->param));
    return "expected an argument that fits " + cmd.name + " (" + ScriptRunner::join(takes) + ") but saw " +
           (cmd.argument ? quote(*cmd.argument) : std::string("none")) + ": " + problem.message;
}

// Resolves in steps, each with its own message: the object, the type, the component on the object,
// then the operation with its argument. Nothing is called until all of them have succeeded.
bool runCall(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    GameObject* o = r.resolve(cmd.target, failure);
    if (!o) return false;
    TypeRegistry& types = r.loop().engine().types();
    // The first dot splits the name, so any further dots stay in the operation: "A.B.C" is type
    // "A" and operation "B.C".
    size_t dot = cmd.name.find('.');
    std::string typeName = cmd.name.substr(0, dot);
    std::string opName = cmd.name.substr(dot + 1);
    Binder binder(types);
    BindProblem problem;
    const TypeInfo* type = binder.findType(typeName, problem);
    if (!type) {
        failure = "expected a registered component type but saw " + quote(typeName);
        return false;
    }
    // The object itself is the receiver when the type is the game object type. Any other type
    // means a component, which has to be present on the object.
    Object* self = o;
    if (type != &types.gameObjectType()) {
        self = o->findComponent(*type);
        if (!self) {
            failure = "expected a " + typeName + " on " + o->path() + " but saw " +
                      ScriptRunner::componentNames(*o);
            return false;
        }
    }
    // A call without an argument binds with a default-constructed ScalarValue, which is not the
    // same as passing an empty word.
    ScalarValue argument =
        cmd.argument ? ScalarValue::fromToken(*cmd.argument, cmd.argumentQuoted) : ScalarValue();
    ScriptArguments resolver(r);
    BoundCall bound;
    if (!binder.bind(typeName, opName, argument, nullptr, resolver, bound, problem)) {
        failure = bindFailure(cmd, *type, typeName, opName, problem);
        return false;
    }
    // Catching here rather than leaving it to ScriptRunner::run lets the message name both the
    // operation and the path of the object.
    try {
        bound.operation->call(*self, bound.argument);
    } catch (const std::exception& e) {
        failure = "expected " + cmd.name + " on " + o->path() + " to run but saw it fail: " + e.what();
        return false;
    }
    return true;
}

void parseKeyValue(Words& w, ScriptCommand& cmd) {
    cmd.name = w.word("a store key");
    // `count` is a long, so the range is limited here to make the cast to int32_t in runSetKey
    // lossless: 2147483647 is taken and 2147483648 refused.
    cmd.count = w.integer("a 32-bit integer", std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max());
}

bool runSetKey(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    KeyValueStore* store = r.loop().engine().find<KeyValueStore>();
    if (!store) {
        failure = "expected a key-value store but saw none open";
        return false;
    }
    store->setInt(cmd.name, static_cast<int32_t>(cmd.count));
    return true;
}

void parseTimeScale(Words& w, ScriptCommand& cmd) {
    cmd.number = w.number("a time scale (0 or more, at most 100)", 0, 100);
}

bool runTimeScale(ScriptRunner& r, const ScriptCommand& cmd, std::string&) {
    // The scale stays until something sets it again. At 0 a later "wait S s" can only end through
    // its frame-time limit, while "wait N frames" still works.
    r.loop().engine().world().time().timeScale = static_cast<float>(cmd.number);
    return true;
}

void parseConnection(Words& w, ScriptCommand& cmd) {
    std::string state = w.word("on or off");
    if (state != "on" && state != "off") w.fail("expected on or off after connection, saw " + state);
    // The state travels as 1 or 0 in `count`; runConnection compares with 1 to get the bool back.
    cmd.count = state == "on" ? 1 : 0;
}

bool runConnection(ScriptRunner& r, const ScriptCommand& cmd, std::string&) {
    r.loop().engine().get<Device>().setReachabilityOverride(cmd.count == 1);
    return true;
}

bool runMark(ScriptRunner& r, const ScriptCommand& cmd, std::string&) {
    // The line number is what later messages cite through sinceMark().
    r.mark(cmd.line);
    return true;
}

void parseFile(Words& w, ScriptCommand& cmd) {
    cmd.text = w.word("a PNG file name");
}

bool runScreenshot(ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    if (!r.loop().windowed()) {
        // A headless run has no window to capture, so the command passes with a note and the same
        // script can be used both ways.
        r.note(cmd, "screenshot " + cmd.text + " skipped (no window when headless)");
        return true;
    }
    std::string error;
    if (r.loop().screenshot(cmd.text, error)) return true;
    failure = "expected a screenshot in " + quote(cmd.text) + " but saw: " + error;
    return false;
}

void parseLogText(Words& w, ScriptCommand& cmd) {
    cmd.text = w.word("the text to write");
}

bool runLog(ScriptRunner& r, const ScriptCommand& cmd, std::string&) {
    r.loop().engine().log().info(cmd.text);
    return true;
}

} // namespace

void addPlayVerbs(ScriptVerbs& verbs) {
    verbs.add({"frame-time", "frame-time SECONDS", "every following frame lasts SECONDS", parseFrameTime,
               runFrameTime});
    verbs.add({"scene", "scene NAME", "loads the scene now", parseScene, runScene});
    verbs.add({"wait", "wait N frames|S s", "plays N frames, or until S seconds of game time passed",
               parseWait, runWait});
    // The trailing `true` is readsLog. It makes ScriptRunner::run register the text before the
    // first command; findLog knows registered texts only, so without it the wait could run into
    // its timeout although the line was logged.
    verbs.add({"wait-until", "wait-until log \"TEXT\" [timeout S]",
               "plays until a log line holds TEXT; fails after S seconds of frames, 30 by default",
               parseWaitUntil, runWaitUntil, true});
    verbs.add({"call", "call OBJ Type.Operation [arg]", "calls an operation of a component of OBJ", parseCall,
               runCall});
    verbs.add({"set-key", "set-key KEY INT", "writes a number into the store", parseKeyValue, runSetKey});
    verbs.add({"time-scale", "time-scale X", "sets the game's time scale", parseTimeScale, runTimeScale});
    verbs.add({"connection", "connection on|off", "the internet connection the game sees", parseConnection,
               runConnection});
    // `mark` takes no words and has no parse function. Calling an empty std::function throws, so
    // code that parses a line has to test for it first.
    verbs.add(
        {"mark", "mark", "forgets the log so far and notes where every object stands", nullptr, runMark});
    verbs.add({"screenshot", "screenshot FILE", "writes the window as a PNG (skipped headless)", parseFile,
               runScreenshot});
    verbs.add({"log", "log \"TEXT\"", "writes TEXT to the log", parseLogText, runLog});
}

} // namespace engine
