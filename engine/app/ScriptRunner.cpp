/*
 * Plays a script's commands one after another against a running game and stops at the first that
 * fails. run() listens to the engine's log and passes commands to execute(), which reports success
 * or fills a failure text that run() prints with the script line. Waits and walkTo() advance the
 * game through playFrame(). The log sink stores the first line matching a registered text; Mark
 * clears those matches and notes where objects stand, and later expectations measure from there.
 * Targets, and objects named in call arguments, are looked up through resolve().
 */
#include "engine/app/ScriptRunner.h"

#include "engine/app/FrameLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/reflect/Binder.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Camera.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {

using Kind = ScriptCommand::Kind;

// Quote marks inside the text are not escaped: the result is meant for messages, not for parsing.
std::string quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The separator goes in front of an item once something has been written: {"a", "b"} gives "a, b",
// and an empty list gives an empty string.
std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Folds the letters A to Z; other bytes, accented UTF-8 letters among them, have to match exactly.
// "MENU" equals "menu".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Names the components of an object for messages.
std::string componentNames(const GameObject& o) {
    std::vector<std::string> names;
    for (auto& c : o.components())
        if (c->alive()) names.emplace_back(c->typeName());
    return join(names);
}

// Why a path does not lead to an object: the first step that is missing.
std::string missingPathReason(const World& world, const std::string& path) {
    std::vector<std::string> parts;
    size_t start = path.starts_with('/') ? 1 : 0;
    // "/HUD/Panel" splits into "HUD" and "Panel". The <= lets the loop run even for "" or "/",
    // which give one empty part, so parts[0] below exists; a trailing slash adds an empty last
    // part in the same way.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    std::vector<std::string> names;
    const GameObject* at = nullptr;
    // Objects waiting to be destroyed are passed over here and in the lists of names below, so the
    // message offers names that can still be used.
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
            // The list is still empty here, because the branch that fills it with root names
            // returns at once.
            for (GameObject* c : at->children())
                if (!c->destroyPending()) names.push_back(c->name());
            return walked + " has no child " + quote(parts[i]) +
                   (names.empty() ? " (it has no children)" : " (children: " + join(names) + ")");
        }
        at = next;
        walked += "/" + parts[i];
    }
    // Reached when the walk found an object for each step although the lookup by path gave none,
    // so there is no step to blame.
    return "no such object";
}

} // namespace

// Holds references to the loop and both streams, so they have to outlive the runner.
ScriptRunner::ScriptRunner(FrameLoop& loop, std::ostream& out, std::ostream& err)
    : loop_(loop), out_(out), err_(err) {}

int ScriptRunner::run(const Script& script) {
    // Screenshot formats its note through this pointer. It stays set after the run, so the
    // caller's script must live as long as commands are executed.
    script_ = &script;
    if (!script.ok()) {
        for (const auto& e : script.errors())
            err_ << script.describe(e) << "\n";
        err_.flush();
        return 1;
    }
    // Puts the log state back to "since the start", so a second run on the same runner does not
    // pass on lines logged during the first.
    markLine_ = 0;
    logMatches_.clear();
    lastLogLine_.reset();
    // Texts are registered before any command runs, because seeLogLine() fills existing entries
    // and adds none. A text used by several commands shares one entry.
    for (const ScriptCommand& cmd : script.commands())
        if (cmd.kind == Kind::ExpectLog || cmd.kind == Kind::ExpectNoLog || cmd.kind == Kind::WaitUntilLog)
            logMatches_.emplace(cmd.text, std::nullopt);
    Log& log = loop_.engine().log();
    // The sink's lambda captures this runner, so it has to be removed on the early return of a
    // failed command as well as at the end. The destructor covers both.
    struct SinkGuard {
        Log& log;
        int id;
        ~SinkGuard() { log.removeSink(id); }
    } sink{log, log.addSink([this](const LogLine& line) { seeLogLine(line.text); })};

    for (const ScriptCommand& cmd : script.commands()) {
        std::string failure;
        bool ok = false;
        // An exception derived from std::exception counts as a failure of the command that threw
        // it, and is reported with its line like an unmet expectation.
        try {
            ok = execute(cmd, failure);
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
    // A slash anywhere in the target makes it a path; anything else is compared with the names of
    // all objects in the world.
    if (target.find('/') != std::string::npos) {
        if (GameObject* o = world.findByPath(target)) return o;
        failure = "expected an object at " + quote(target) + " but saw " + missingPathReason(world, target);
        return nullptr;
    }
    std::vector<GameObject*> active, inactive;
    world.forEachObject([&](GameObject& o) {
        if (o.destroyPending() || o.name() != target) return;
        (o.activeInHierarchy() ? active : inactive).push_back(&o);
    });
    // Inactive objects matter when no active one has the name. One active and two inactive "Panel"
    // objects resolve to the active one; two inactive ones alone are ambiguous, and the message
    // lists their paths so the script can pick one.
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

// Turns the end of the game into a failure of the command that was waiting, so a script cannot
// pass by having the game quit halfway through a wait.
bool ScriptRunner::playFrame(std::string& failure) {
    if (loop_.frame()) return true;
    failure =
        "expected the game to keep running but saw it quit (window closed, quit asked or a stop signal)";
    return false;
}

// Called by the log sink for each line. One line may serve several texts: "level loaded" fills
// both "level" and "loaded". A filled entry keeps its first line until it is reset, while
// lastLogLine_ moves on with every line, matching or not.
void ScriptRunner::seeLogLine(const std::string& line) {
    for (auto& [text, match] : logMatches_)
        if (!match && line.find(text) != std::string::npos) match = line;
    lastLogLine_ = line;
}

// Null means either that the text has not been logged since the mark or that it was not registered
// by run(). The pointer leads into logMatches_ and holds until the next Mark or run resets the
// entry.
const std::string* ScriptRunner::findLog(const std::string& text) const {
    auto it = logMatches_.find(text);
    return it != logMatches_.end() && it->second ? &*it->second : nullptr;
}

// Looks the object up by its present path, so one that was renamed or moved to another parent
// since the mark is reported as having appeared after it. The returned pointer is good until the
// next Mark clears the positions.
const Vec3* ScriptRunner::markedPosition(const GameObject& o, std::string& failure) const {
    auto at = markPositions_.find(o.path());
    if (at != markPositions_.end()) return &at->second;
    failure = "expected " + o.path() + " to have stood somewhere at a mark but saw " +
              (markLine_ ? "it appear after the mark" : std::string("no mark"));
    return nullptr;
}

// A markLine_ of 0 stands for "no mark yet", so a mark's own line has to be above 0.
std::string ScriptRunner::sinceMark() const {
    return markLine_ > 0 ? "since the mark on line " + std::to_string(markLine_) : "since the start";
}

// Steers the object tagged "Player" the way a player on the keyboard would: each
// frame the "Horizontal"/"Vertical" axes point at the target as seen from the
// drawing camera (world axes without one), at full stick, with "Run" held when
// asked. Only the ground distance counts. The axes are let go at the end.
bool ScriptRunner::walkTo(const ScriptCommand& cmd, std::string& failure) {
    GameObject* target = nullptr;
    if (!cmd.target.empty() && !(target = resolve(cmd.target, failure))) return false;
    // The command's second coordinate is the world's z, not its height; height is ignored
    // throughout the walk.
    const Vec3 point{cmd.x, 0, cmd.y};
    const std::string goal =
        target ? target->path() : "(" + std::to_string(point.x) + ", " + std::to_string(point.z) + ")";
    World& world = loop_.engine().world();
    Input& input = loop_.input();
    Time& time = world.time();
    GameObject* player = world.findWithTag("Player");
    if (!player) {
        failure = "expected an object tagged \"Player\" to walk but saw none";
        return false;
    }
    const bool run = cmd.count != 0;
    // Checked before an axis is touched, so failing here leaves no input held. Once pressed, the
    // button stays down for the whole walk.
    if (run && !input.pressButton("Run")) {
        failure = "expected a \"Run\" button (" + join(input.buttonNames()) + ") but saw none";
        return false;
    }
    // Reads both positions anew on each call, so a target object that moves is followed, while a
    // point given by coordinates stays fixed.
    auto groundOffset = [&] {
        Vec3 d = (target ? target->transform().position() : point) - player->transform().position();
        d.y = 0;
        return d;
    };
    const double start = time.time;
    // The command's timeout counts game time, which stands still at time scale 0. The unscaled
    // clock gives the loop a second limit that still runs out then.
    const double startReal = time.unscaledTime;
    bool arrived = false;
    bool playing = true;
    while (playing) {
        const Vec3 offset = groundOffset();
        // Tested before a frame is played: a player already close enough passes without moving. It
        // also keeps a zero offset from being normalized as long as the accepted distance is not
        // negative.
        if (offset.length() <= cmd.number) {
            arrived = true;
            break;
        }
        if (time.time - start >= cmd.timeout || time.unscaledTime - startReal > MaxWaitFrameTime) break;
        const Vec3 way = offset.normalized();
        float h = way.x, v = way.z;
        if (Camera* camera = Camera::drawing(world)) {
            // Flattened to the ground, the camera's forward and right become the two stick
            // directions. To walk along (0, 0, 1) with forward (1, 0, 0) and right (0, 0, -1), v
            // is 0 and h is -1.
            Vec3 forward = camera->transform().forward();
            Vec3 right = camera->transform().right();
            forward.y = right.y = 0;
            // A camera looking straight down has no forward direction left on the ground. The
            // world axes chosen above stay in use then.
            if (forward.length() > 1e-4f && right.length() > 1e-4f) {
                v = Vec3::dot(way, forward.normalized());
                h = Vec3::dot(way, right.normalized());
            }
        }
        // Scales the larger axis to full deflection and keeps the direction: (0.6, 0.8) becomes
        // (0.75, 1).
        const float most = std::max(std::fabs(h), std::fabs(v));
        if (most > 0) {
            h /= most;
            v /= most;
        }
        input.setAxis("Horizontal", h);
        input.setAxis("Vertical", v);
        playing = playFrame(failure);
    }
    // Runs however the loop ended, also after a quit, so that the commands after the walk do not
    // start with the stick or the "Run" button held.
    input.setAxis("Horizontal", 0);
    input.setAxis("Vertical", 0);
    if (run) input.releaseButton("Run");
    if (arrived) return true;
    // playFrame() has already explained the quit; going on would replace its message with the one
    // about distance.
    if (!playing) return false;
    const Vec3 at = player->transform().position();
    failure = "expected " + player->path() + " to walk within " + std::to_string(cmd.number) + " m of " +
              goal + " in " + std::to_string(cmd.timeout) + " s but saw it stop " +
              std::to_string(groundOffset().length()) + " m away, at (" + std::to_string(at.x) + ", " +
              std::to_string(at.y) + ", " + std::to_string(at.z) + ")";
    return false;
}

// Carries out one command. A case that returns false fills the failure text first, since run()
// prints it as it is.
bool ScriptRunner::execute(const ScriptCommand& cmd, std::string& failure) {
    Engine& engine = loop_.engine();
    World& world = engine.world();
    Input& input = loop_.input();
    EventSystem& ui = engine.get<EventSystem>();
    Time& time = world.time();

    switch (cmd.kind) {
    case Kind::FrameTime:
        loop_.setFixedFrameTime(static_cast<float>(cmd.number));
        return true;
    case Kind::Scene: {
        std::string error;
        if (loop_.loadScene(cmd.target, error)) return true;
        failure = "expected scene " + quote(cmd.target) + " to load but saw: " + error;
        return false;
    }
    case Kind::WaitFrames:
        for (long i = 0; i < cmd.count; ++i)
            if (!playFrame(failure)) return false;
        return true;
    case Kind::WaitSeconds: {
        // The end is fixed in game time, so the wait takes more frames when the time scale is low.
        // The message below gets the time passed by subtracting the start, until - cmd.number.
        double until = time.time + cmd.number;
        double startReal = time.unscaledTime;
        // Game time is summed from float frame lengths; do not play an extra frame for rounding.
        while (time.time + 1e-6 < until) {
            // Ends a wait whose game time hardly moves: at time scale 0.01, 600 s of frames bring
            // about 6 s of game time, so a wait of 10 s fails here.
            if (time.unscaledTime - startReal > MaxWaitFrameTime) {
                failure = "expected " + std::to_string(cmd.number) + " s of game time to pass but saw " +
                          std::to_string(time.time - (until - cmd.number)) + " s after " +
                          std::to_string(MaxWaitFrameTime) + " s of frames (time scale " +
                          std::to_string(time.timeScale) + ")";
                return false;
            }
            if (!playFrame(failure)) return false;
        }
        return true;
    }
    case Kind::WaitUntilLog: {
        // This limit counts unscaled time, so it also runs out while the game is paused by its
        // time scale. A line already seen since the mark ends the wait before a frame is played.
        double startReal = time.unscaledTime;
        while (!findLog(cmd.text)) {
            if (time.unscaledTime - startReal >= cmd.number) {
                failure = "expected log " + quote(cmd.text) + " within " + std::to_string(cmd.number) +
                          " s but saw no such line " + sinceMark() +
                          (lastLogLine_ ? " (last line: " + quote(*lastLogLine_) + ")"
                                        : std::string(" (nothing was logged)"));
                return false;
            }
            if (!playFrame(failure)) return false;
        }
        return true;
    }
    case Kind::Tap:
    case Kind::Press:
    case Kind::Release: {
        GameObject* o = resolve(cmd.target, failure);
        if (!o) return false;
        const char* verb = cmd.kind == Kind::Tap ? "tap" : cmd.kind == Kind::Press ? "press" : "release";
        bool taken = cmd.kind == Kind::Tap     ? ui.tap(*o)
                     : cmd.kind == Kind::Press ? ui.press(*o)
                                               : ui.release(*o);
        // The event system's answer decides: an existing object whose tap, press or release
        // nothing takes fails the command. The message separates an inactive object from one that
        // is active but does not respond.
        if (taken) return true;
        failure = std::string("expected the ") + verb + " on " + o->path() +
                  " to reach a control but saw nothing take it" +
                  (o->activeInHierarchy()
                       ? " (not interactable, no handler, or a canvas group lets pointers through)"
                       : " (the object is inactive)");
        return false;
    }
    case Kind::TapWorld: {
        GameObject* o = resolve(cmd.target, failure);
        if (!o) return false;
        Camera* camera = Camera::drawing(world);
        Vec2 at;
        // The camera is tested first because the projection needs one; the message uses the same
        // pointer to tell the two failures apart.
        if (!camera || !camera->worldToScreenPoint(o->transform().position(), ui.screenSize(), at)) {
            failure = "expected " + o->path() + " in view of the drawing camera but saw " +
                      (camera ? std::string("it behind the camera") : std::string("no camera drawing"));
            return false;
        }
        // Picked before the events are sent, because a handler may change what lies under that
        // point.
        GameObject* reached = ui.pick(at);
        ui.pointerDown(EventSystem::ScriptFinger, at);
        ui.pointerUp(EventSystem::ScriptFinger, at);
        // A hit on the target, on something below it or on one of its parents counts. If an
        // unrelated object is in front, the command fails, though the tap has been delivered by
        // then.
        if (reached && (reached == o || reached->isChildOf(*o) || o->isChildOf(*reached))) return true;
        failure = "expected the tap at (" + std::to_string(std::lround(at.x)) + ", " +
                  std::to_string(std::lround(at.y)) + ") to reach " + o->path() + " but saw it reach " +
                  (reached ? reached->path() : std::string("nothing"));
        return false;
    }
    case Kind::KeyDown:
        input.pressKey(cmd.name);
        return true;
    case Kind::KeyUp:
        input.releaseKey(cmd.name);
        return true;
    case Kind::KeyTap:
        // Down and up follow each other with no frame between them; use KeyDown, a wait and KeyUp
        // to hold a key across frames.
        input.pressKey(cmd.name);
        input.releaseKey(cmd.name);
        return true;
    case Kind::ButtonDown:
    case Kind::ButtonUp: {
        bool known =
            cmd.kind == Kind::ButtonDown ? input.pressButton(cmd.name) : input.releaseButton(cmd.name);
        // An unknown button or axis name fails the command and lists the known ones, so a misspelt
        // name shows up here and not at a later expectation.
        if (known) return true;
        failure = "expected a button (" + join(input.buttonNames()) + ") but saw " + quote(cmd.name);
        return false;
    }
    case Kind::Axis:
        if (input.setAxis(cmd.name, static_cast<float>(cmd.number))) return true;
        failure = "expected an axis (" + join(input.axisNames()) + ") but saw " + quote(cmd.name);
        return false;
    case Kind::TouchBegin:
    case Kind::TouchMove:
    case Kind::TouchEnd: {
        Vec2 at{cmd.x, cmd.y};
        std::int64_t finger = cmd.count;
        bool ok = cmd.kind == Kind::TouchBegin  ? input.beginTouch(finger, at)
                  : cmd.kind == Kind::TouchMove ? input.moveTouch(finger, at)
                                                : input.endTouch(finger, at);
        // Input is told first and refuses a finger that is already down, or one that is up when it
        // should move or lift. Returning here keeps such a touch from the event system, so both
        // agree on which fingers are down.
        if (!ok) {
            failure = cmd.kind == Kind::TouchBegin
                          ? "expected finger " + std::to_string(finger) + " to be up but saw it already down"
                          : "expected finger " + std::to_string(finger) + " to be down but saw it up";
            return false;
        }
        if (cmd.kind == Kind::TouchBegin) ui.pointerDown(finger, at);
        if (cmd.kind == Kind::TouchMove) ui.pointerMove(finger, at);
        if (cmd.kind == Kind::TouchEnd) ui.pointerUp(finger, at);
        return true;
    }
    case Kind::WalkTo:
        return walkTo(cmd, failure);
    case Kind::Type: {
        GameObject* o = resolve(cmd.target, failure);
        if (!o) return false;
        // On refusal the message tells two cases apart: the object has an input field that would
        // not take the text, or it has none, and then its components are listed.
        if (ui.typeText(*o, cmd.text)) return true;
        failure =
            "expected an input field that takes text on " + o->path() + " but saw " +
            (o->getComponent<InputField>() ? std::string("it refuse the text (inactive or not interactable)")
                                           : "no input field (components: " + componentNames(*o) + ")");
        return false;
    }
    case Kind::Call:
        return call(cmd, failure);
    case Kind::SetKey:
    case Kind::ExpectKey: {
        // find() may give null where no store is open, so both key commands check it before use.
        KeyValueStore* store = engine.find<KeyValueStore>();
        if (!store) {
            failure = "expected a key-value store but saw none open";
            return false;
        }
        if (cmd.kind == Kind::SetKey) {
            store->setInt(cmd.name, static_cast<int32_t>(cmd.count));
            return true;
        }
        // An unset key is no failure in itself: what getInt() returns for it is compared like a
        // stored value, and the message adds that the key is not set.
        int32_t v = store->getInt(cmd.name);
        if (v == cmd.count) return true;
        failure = "expected key " + quote(cmd.name) + " to be " + std::to_string(cmd.count) + " but saw " +
                  std::to_string(v) + (store->hasKey(cmd.name) ? "" : " (the key is not set)");
        return false;
    }
    case Kind::TimeScale:
        time.timeScale = static_cast<float>(cmd.number);
        return true;
    case Kind::Connection:
        // A count of 1 passes true to the override; any other count passes false.
        loop_.engine().get<Device>().setReachabilityOverride(cmd.count == 1);
        return true;
    case Kind::ExpectLog:
        if (findLog(cmd.text)) return true;
        failure = "expected log " + quote(cmd.text) + " " + sinceMark() + " but saw no such line";
        return false;
    case Kind::ExpectNoLog:
        // Judges the lines seen up to this moment. To cover a stretch of play, the script has to
        // wait before this command.
        if (const std::string* line = findLog(cmd.text)) {
            failure = "expected no log " + quote(cmd.text) + " " + sinceMark() + " but saw " + quote(*line);
            return false;
        }
        return true;
    case Kind::ExpectActive:
    case Kind::ExpectInactive: {
        // A plain name prefers active objects, so to expect one of several objects with the same
        // name to be inactive while another is active, the script has to give its path.
        GameObject* o = resolve(cmd.target, failure);
        if (!o) return false;
        bool wantActive = cmd.kind == Kind::ExpectActive;
        if (o->activeInHierarchy() == wantActive) return true;
        std::string state = "active";
        // An object whose own flag is on can still be inactive through a parent; the message says
        // so, as the cause then lies higher up.
        if (!o->activeInHierarchy()) state = o->activeSelf() ? "inactive (a parent is inactive)" : "inactive";
        failure = "expected " + o->path() + (wantActive ? " active" : " inactive") + " but saw it " + state;
        return false;
    }
    case Kind::ExpectText: {
        GameObject* o = resolve(cmd.target, failure);
        if (!o) return false;
        std::string actual;
        // A Text component takes precedence: on an object that has both, the input field is not
        // looked at.
        if (auto* t = o->getComponent<Text>())
            actual = t->text;
        else if (auto* f = o->getComponent<InputField>())
            actual = f->text();
        else {
            failure = "expected a Text component on " + o->path() + " but saw " + componentNames(*o);
            return false;
        }
        if (actual == cmd.text) return true;
        failure = "expected text " + quote(cmd.text) + " on " + o->path() + " but saw " + quote(actual);
        return false;
    }
    case Kind::ExpectScene: {
        SceneInfo active = world.scenes().activeScene();
        // The scene name is compared without regard to ASCII case, unlike object names, which have
        // to match exactly.
        if (active.valid() && equalsIgnoringCase(active.name, cmd.name)) return true;
        failure = "expected scene " + quote(cmd.name) + " but saw " +
                  (active.valid() ? quote(active.name) : std::string("no scene loaded"));
        return false;
    }
    case Kind::ExpectMoved: {
        GameObject* o = resolve(cmd.target, failure);
        if (!o) return false;
        const Vec3* marked = markedPosition(*o, failure);
        if (!marked) return false;
        // Straight-line distance between the two positions, height included. An object that went 5
        // m out and came back has moved 0.
        float moved = Vec3::distance(*marked, o->transform().position());
        // Both bounds are inclusive and the upper one is optional: with 2 and 5, a move of exactly
        // 5 passes and 5.1 fails.
        if (moved >= cmd.number && (!cmd.most || moved <= *cmd.most)) return true;
        failure = "expected " + o->path() + " to have moved " +
                  (cmd.most ? "between " + std::to_string(cmd.number) + " and " + std::to_string(*cmd.most)
                            : "at least " + std::to_string(cmd.number)) +
                  " " + sinceMark() + " but saw it move " + std::to_string(moved);
        return false;
    }
    case Kind::ExpectAbove:
    case Kind::ExpectBelow: {
        GameObject* o = resolve(cmd.target, failure);
        if (!o) return false;
        const Vec3* marked = markedPosition(*o, failure);
        if (!marked) return false;
        float rise = o->transform().position().y - marked->y;
        bool above = cmd.kind == Kind::ExpectAbove;
        // Marked at height 1 and now at 3.5, the rise is 2.5: above 2 passes, below 2 fails. A
        // drop gives a negative rise, so a negative number can ask for one.
        if (above ? rise >= cmd.number : rise <= cmd.number) return true;
        failure = "expected " + o->path() + " to stand " + (above ? "at least " : "at most ") +
                  std::to_string(cmd.number) + " above its height at the mark but saw it " +
                  std::to_string(rise) + " above";
        return false;
    }
    case Kind::Mark:
        // Resets the matches but keeps the texts, because seeLogLine() has no other source for
        // what to look for.
        for (auto& [text, match] : logMatches_)
            match.reset();
        markLine_ = cmd.line;
        // Cleared first, so that an object gone since the previous mark leaves no old position
        // behind.
        markPositions_.clear();
        world.forEachObject([&](GameObject& o) { markPositions_[o.path()] = o.transform().position(); });
        return true;
    case Kind::Screenshot: {
        // Without a window the command passes with a note, so the same script can run headless.
        if (!loop_.windowed()) {
            out_ << script_->describe(
                        {cmd.line, "note: screenshot " + cmd.text + " skipped (no window when headless)"})
                 << "\n";
            return true;
        }
        std::string error;
        if (loop_.screenshot(cmd.text, error)) return true;
        failure = "expected a screenshot in " + quote(cmd.text) + " but saw: " + error;
        return false;
    }
    case Kind::Log:
        // Written to the log that run() listens to, so the script's own text can count in its log
        // expectations.
        engine.log().info(cmd.text);
        return true;
    }
    // Reached by a kind that has no case above, as the cases themselves return.
    failure = "expected a known command but saw " + quote(cmd.source);
    return false;
}

namespace {

// Arguments of script calls name objects as the script's other commands do: by
// path or by a unique name.
class ScriptArguments : public ArgumentResolver {
public:
    explicit ScriptArguments(const ScriptRunner& runner) : runner_(runner) {}
    GameObject* object(std::string_view path, std::string& problem) override {
        return runner_.resolve(std::string(path), problem);
    }
    // A null type, for a type name that is not known, ends in the same message as an object
    // without that component. When the object itself is not found, the problem text from resolve()
    // stands.
    Component* component(std::string_view path, const TypeInfo* type, const std::string& typeName,
                         std::string& problem) override {
        GameObject* o = runner_.resolve(std::string(path), problem);
        if (!o) return nullptr;
        Component* c = type ? o->findComponent(*type) : nullptr;
        if (!c) problem = "expected a " + typeName + " on " + o->path() + " but saw " + componentNames(*o);
        return c;
    }
    // Script calls take objects and plain values, so an asset path is turned down with a message.
    std::shared_ptr<Asset> asset(std::string_view path, const std::string& type,
                                 std::string& problem) override {
        problem = "expected an object or a value but saw the asset path " + quote(std::string(path));
        return nullptr;
    }

private:
    const ScriptRunner& runner_;
};

} // namespace

// Finds the object, then the component the operation belongs to, binds the argument to a matching
// operation and runs it. Nothing is called until all of that has succeeded.
bool ScriptRunner::call(const ScriptCommand& cmd, std::string& failure) {
    GameObject* o = resolve(cmd.target, failure);
    if (!o) return false;
    TypeRegistry& types = loop_.engine().types();
    // Splits at the first dot: "Door.Open" gives "Door" and "Open". Without a dot, npos + 1 wraps
    // to 0 and both parts are the whole name.
    size_t dot = cmd.name.find('.');
    std::string typeName = cmd.name.substr(0, dot);
    std::string opName = cmd.name.substr(dot + 1);

    Binder binder(types);
    BindProblem problem;
    // Looked up ahead of bind(), because the type is needed to find the component and gets its own
    // message when it is not registered.
    const TypeInfo* type = binder.findType(typeName, problem);
    if (!type) {
        failure = "expected a registered component type but saw " + quote(typeName);
        return false;
    }
    Object* self = o;
    // Operations of the game object type run on the object itself; for other types the object must
    // carry such a component.
    if (type != &types.gameObjectType()) {
        self = o->findComponent(*type);
        if (!self) {
            failure = "expected a " + typeName + " on " + o->path() + " but saw " + componentNames(*o);
            return false;
        }
    }
    ScalarValue argument =
        cmd.argument ? ScalarValue::fromToken(*cmd.argument, cmd.argumentQuoted) : ScalarValue();
    ScriptArguments resolver(*this);
    BoundCall bound;
    if (!binder.bind(typeName, opName, argument, nullptr, resolver, bound, problem)) {
        std::vector<const OperationInfo*> ops = type->findOperations(opName);
        if (problem.kind == BindProblem::Kind::UnknownOperation) {
            std::vector<std::string> names;
            // Follows the base types upward, so the message lists inherited operations too.
            for (const TypeInfo* t = type; t; t = t->base)
                for (const auto& op : t->operations)
                    names.push_back(op.name);
            failure =
                "expected an operation of " + typeName + " (" + join(names) + ") but saw " + quote(opName);
        } else {
            std::vector<std::string> takes;
            // An operation name can have several forms, so what each one takes is listed beside
            // the argument that was given.
            for (const OperationInfo* op : ops)
                takes.push_back(op->param == ParamKind::None ? "no argument" : paramKindName(op->param));
            failure = "expected an argument that fits " + cmd.name + " (" + join(takes) + ") but saw " +
                      (cmd.argument ? quote(*cmd.argument) : std::string("none")) + ": " + problem.message;
        }
        return false;
    }
    // run() would catch this too, but here the message can name the operation and the object's
    // path.
    try {
        bound.operation->call(*self, bound.argument);
    } catch (const std::exception& e) {
        failure = "expected " + cmd.name + " on " + o->path() + " to run but saw it fail: " + e.what();
        return false;
    }
    return true;
}

} // namespace engine
