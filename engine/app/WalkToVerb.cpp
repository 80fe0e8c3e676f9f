/*
 * Adds a script command that walks the player to an object or a ground point by working the input
 * axes. walkToVerb bundles the usage text, a parser and a runner into one ScriptVerb. The parser
 * stores the script's words in the general fields of a ScriptCommand, and the runner reads them
 * back with the same meanings, so the two must change together. The runner then plays frame after
 * frame, re-aiming the stick before each, until the player is near enough or time runs out.
 */
#include "engine/app/FrameLoop.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/ScriptVerbs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene3d/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// walk-to TARGET|at X Z [RADIUS] [run] [timeout S]
void parseWalkTo(ScriptWords& w, ScriptCommand& cmd) {
    // Only an unquoted at starts the point form; in quotes it is read as the name of an object.
    if (w.more() && w.peek() == "at" && !w.peekQuoted()) {
        w.keyword("at");
        cmd.x = static_cast<float>(w.number("an x position in metres", -1e6, 1e6));
        // The command's y carries the world z here; runWalkTo puts it back in the third
        // coordinate.
        cmd.y = static_cast<float>(w.number("a z position in metres", -1e6, 1e6));
    } else {
        cmd.target = w.word("an object name or /path");
    }
    // Defaults go in before the optional words are read, so a word that is present overwrites
    // them.
    cmd.number = Script::DefaultWalkRadius;
    cmd.timeout = Script::DefaultWaitTimeout;
    while (w.more()) {
        const std::string& next = w.peek();
        if (next == "run") {
            w.keyword("run");
            // A non-zero count is how the runner learns that run was asked for.
            cmd.count = 1;
        } else if (next == "timeout") {
            w.keyword("timeout");
            cmd.timeout = w.number("a timeout in seconds (above 0)", 1e-6, 1e7);
        } else {
            // Whatever is neither run nor timeout must be the radius, so a misspelt option fails
            // here with the radius message. The options may come in any order, and a repeated one
            // replaces the earlier value.
            cmd.number = w.number("a radius in metres (above 0)", 1e-3, 1e4);
        }
    }
}

// The stick toward `way` (a ground direction) as seen from the drawing camera (world
// axes without one), at full stick: the larger of the two axes is 1.
void stickToward(World& world, Vec3 way, float& h, float& v) {
    h = way.x;
    v = way.z;
    if (Camera* camera = Camera::drawing(world)) {
        Vec3 forward = camera->transform().forward();
        Vec3 right = camera->transform().right();
        // Flattening removes the camera's tilt, so a camera pitched down still gives ground
        // directions.
        forward.y = right.y = 0;
        // A camera looking straight up or down has almost no forward left on the ground; the world
        // axes set above then stay in use.
        if (forward.length() > 1e-4f && right.length() > 1e-4f) {
            v = Vec3::dot(way, forward.normalized());
            h = Vec3::dot(way, right.normalized());
        }
    }
    const float most = std::max(std::fabs(h), std::fabs(v));
    // Scales by the larger axis, not by the length: without a camera, a way of (0.6, 0.8) gives h
    // 0.75 and v 1. A zero way is left at zero instead of being divided by zero.
    if (most > 0) {
        h /= most;
        v /= most;
    }
}

// Steers the player the way a player on the keyboard would: each frame the movement
// axes point at the target, with the run button held when asked. Only the ground
// distance counts. The axes are let go at the end.
bool runWalkTo(const WalkToNames& names, ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
    GameObject* target = nullptr;
    // An empty target name means the point form, so nothing is resolved and target stays null.
    if (!cmd.target.empty() && !(target = r.resolve(cmd.target, failure))) return false;
    const Vec3 point{cmd.x, 0, cmd.y};
    const std::string goal =
        target ? target->path() : "(" + std::to_string(point.x) + ", " + std::to_string(point.z) + ")";
    World& world = r.loop().engine().world();
    Input& input = r.loop().input();
    Time& time = world.time();
    GameObject* player = world.findWithTag(names.playerTag);
    if (!player) {
        failure = "expected an object tagged \"" + names.playerTag + "\" to walk but saw none";
        return false;
    }
    const bool run = cmd.count != 0;
    // Pressed after the other checks, so that no early return leaves the button held.
    if (run && !input.pressButton(names.runButton)) {
        failure = "expected a \"" + names.runButton + "\" button (" +
                  ScriptRunner::join(input.buttonNames()) + ") but saw none";
        return false;
    }
    // Measured afresh at each call, so a target that moves is followed.
    auto groundOffset = [&] {
        Vec3 d = (target ? target->transform().position() : point) - player->transform().position();
        d.y = 0;
        return d;
    };
    const double start = time.time;
    const double startReal = time.unscaledTime;
    bool arrived = false;
    bool playing = true;
    while (playing) {
        const Vec3 offset = groundOffset();
        // Arrival is tested before the time limits, so a player who gets there on the last frame
        // still succeeds. It also means that the offset normalised below is longer than the
        // radius.
        if (offset.length() <= cmd.number) {
            arrived = true;
            break;
        }
        // The script's timeout runs on game time; the second limit, on unscaled time, ends the
        // wait even if game time hardly advances.
        if (time.time - start >= cmd.timeout ||
            time.unscaledTime - startReal > ScriptRunner::MaxWaitFrameTime)
            break;
        float h = 0, v = 0;
        stickToward(world, offset.normalized(), h, v);
        input.setAxis(names.horizontalAxis, h);
        input.setAxis(names.verticalAxis, v);
        playing = r.playFrame(failure);
    }
    // Arrival, timeout and a failed frame all leave the loop through here, so none of them keeps
    // the stick or the button held.
    input.setAxis(names.horizontalAxis, 0);
    input.setAxis(names.verticalAxis, 0);
    if (run) input.releaseButton(names.runButton);
    if (arrived) return true;
    if (!playing) return false;
    const Vec3 at = player->transform().position();
    failure = "expected " + player->path() + " to walk within " + std::to_string(cmd.number) + " m of " +
              goal + " in " + std::to_string(cmd.timeout) + " s but saw it stop " +
              std::to_string(groundOffset().length()) + " m away, at (" + std::to_string(at.x) + ", " +
              std::to_string(at.y) + ", " + std::to_string(at.z) + ")";
    return false;
}

} // namespace

ScriptVerb walkToVerb(WalkToNames names) {
    // Built before the names are moved into the lambda below. The two defaults are written out as
    // text, so they need editing along with the Script constants.
    std::string help = "holds \"" + names.horizontalAxis + "\"/\"" + names.verticalAxis +
                       "\" toward OBJ or the ground point as seen from the camera, and \"" + names.runButton +
                       "\" with run, until the object tagged \"" + names.playerTag +
                       "\" is within RADIUS metres (0.6 by default); fails after S seconds (30 by default)";
    return {"walk-to", "walk-to OBJ|at X Z [RADIUS] [run] [timeout S]", std::move(help), parseWalkTo,
            [names = std::move(names)](ScriptRunner& r, const ScriptCommand& cmd, std::string& failure) {
                return runWalkTo(names, r, cmd, failure);
            }};
}

} // namespace engine
