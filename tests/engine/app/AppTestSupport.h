/*
 * Gives the app tests a small game to run: scenes written as JSON into a scratch directory, two
 * components that react to input, and the verbs and loop options that go with them. A test writes
 * the content, then builds a FrameLoop from sampleOptions, which passes registerSampleTypes along
 * so that the type names in the scenes resolve. Input reaches the components in their update
 * methods; ScriptProbe answers in the log and AxisWalker by moving its object. Scene files,
 * registered types and the walk-to verb are tied together by plain strings, so a name changed in
 * one place must change in the others.
 */
#pragma once

#include "tests/support/TempDir.h"

#include "engine/app/FrameLoop.h"
#include "engine/app/ScriptVerbs.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Camera.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace engine::app_test {

using ScratchDir = ::test_support::TempDir;

// Reports what it reads from Input each frame and what it is called with, through the log.
class ScriptProbe : public Component {
public:
    int32_t Total = 0;
    float Speed = 0;

    void update() override {
        Input& in = engine().get<Input>();
        if (in.buttonDown("Jump")) log().info("probe: jump down");
        if (in.keyDown("k")) log().info("probe: k down");
        // Logged on each frame the axis is off zero, so holding it gives one line per frame.
        if (in.axis("Horizontal") != 0)
            log().info("probe: horizontal " + std::to_string(in.axis("Horizontal")));
        // Only the Began phase is reported, so a finger that stays down or moves adds no further
        // lines.
        for (const Touch& t : in.touches())
            if (t.phase == TouchPhase::Began) log().info("probe: touch began " + std::to_string(t.fingerId));
    }
    void Say(std::string text) { log().info("probe says " + text); }
    void Add(int32_t n) {
        Total += n;
        log().info("probe total " + std::to_string(Total));
    }
    void SetSpeed(float s) {
        Speed = s;
        log().info("probe speed " + std::to_string(Speed));
    }
    // Throws on each call, so whoever invokes the op has an exception to deal with.
    void Fail() { throw std::runtime_error("probe refused"); }

    static void registerType(TypeRegistry& r) {
        r.add<ScriptProbe>("ScriptProbe")
            .field("Total", &ScriptProbe::Total)
            .field("Speed", &ScriptProbe::Speed)
            .op<std::string>("Say", &ScriptProbe::Say)
            .op<int32_t>("Add", &ScriptProbe::Add)
            .op<float>("Add", &ScriptProbe::SetSpeed)
            .op("Fail", &ScriptProbe::Fail);
    }
};

// Walks its object by the movement axes at Speed m/s, relative to the drawing
// camera's heading, as a character controller does.
class AxisWalker : public Component {
public:
    float Speed = 2;

    void update() override {
        Input& in = engine().get<Input>();
        Vec3 forward{0, 0, 1}, right{1, 0, 0};
        // Without a drawing camera the world axes stand in: Vertical moves along +z and Horizontal
        // along +x.
        if (Camera* camera = Camera::drawing(world())) {
            forward = camera->transform().forward();
            right = camera->transform().right();
            // Dropping y keeps the walk level but shortens the vector. A camera pitched by 20
            // degrees leaves forward about 0.94 long, so it is normalised again or the pitch would
            // slow the walker.
            forward.y = right.y = 0;
            forward = forward.normalized();
            right = right.normalized();
        }
        Vec3 move = forward * in.axis("Vertical") + right * in.axis("Horizontal");
        // Both axes at 1 give a length of about 1.41, which would make diagonals faster. Shorter
        // moves are left alone, so an axis at 0.5 walks at half of Speed.
        if (move.length() > 1) move = move.normalized();
        transform().setPosition(transform().position() + move * (Speed * world().time().deltaTime));
    }

    static void registerType(TypeRegistry& r) {
        r.add<AxisWalker>("AxisWalker").field("Speed", &AxisWalker::Speed);
    }
};

// A three-scene game: a menu with buttons, a hidden panel, a text field, two objects
// of the same name and a probe; and an almost empty level.
inline void writeSampleContent(const ScratchDir& dir) {
    // Menu comes first, and LauncherTest relies on a launch that names no scene starting there.
    dir.write("build.json", R"({ "scenes": [
      { "name": "Menu", "file": "scenes/menu.scene.json" },
      { "name": "Level One", "file": "scenes/level.scene.json" },
      { "name": "Walk", "file": "scenes/walk.scene.json" } ] })");
    // Panel starts inactive and a click on Play activates it, which the launcher scripts use as
    // their visible effect. The two Twins differ only by parent, so it takes a path such as
    // /HUD/Left/Twin to tell them apart.
    dir.write("scenes/menu.scene.json", R"({ "objects": [
      { "name": "Probe", "components": [ { "type": "ScriptProbe" } ] },
      { "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Play", "components": [
            { "type": "RectTransform", "sizeDelta": [300, 100] }, { "type": "Image" },
            { "type": "Button", "onClick": [
                { "target": "/HUD/Panel", "call": "GameObject.SetActive", "arg": true },
                { "target": "/Probe", "call": "ScriptProbe.Say", "arg": "play clicked" } ] } ] },
        { "name": "Locked", "components": [
            { "type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [300, 100] }, { "type": "Image" },
            { "type": "Button", "interactable": false } ] },
        { "name": "Panel", "active": false, "children": [
            { "name": "Label", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "Hello" } ] } ] },
        { "name": "Name", "components": [
            { "type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [400, 80] }, { "type": "Image" },
            { "type": "InputField" } ] },
        { "name": "Left", "children": [ { "name": "Twin" } ] },
        { "name": "Right", "children": [ { "name": "Twin" } ] } ] } ] })");
    dir.write("scenes/level.scene.json", R"({ "objects": [ { "name": "Ground" } ] })");
    dir.write("project.json", R"({ "tags": ["Player"] })");
    // A walker tagged Player under a camera that looks along +x, a goal and a far point.
    dir.write("scenes/walk.scene.json", R"({ "objects": [
      { "name": "Camera", "transform": { "position": [0, 2, 0], "rotation": [20, 90, 0] },
        "components": [ { "type": "Camera" } ] },
      { "name": "Walker", "tag": "Player", "components": [ { "type": "AxisWalker" } ] },
      { "name": "Goal", "transform": { "position": [5, 3, -4] } },
      { "name": "Far", "transform": { "position": [0, 0, 400] } } ] })");
}

// The component types the sample content uses.
inline void registerSampleTypes(TypeRegistry& r) {
    ScriptProbe::registerType(r);
    AxisWalker::registerType(r);
}

// The engine's script verbs and walk-to with the names the sample content uses.
inline ScriptVerbs sampleVerbs() {
    ScriptVerbs verbs = ScriptVerbs::engineVerbs();
    // The first name is the tag of the object to walk; Horizontal and Vertical are the axes
    // AxisWalker reads.
    verbs.add(walkToVerb({"Player", "Horizontal", "Vertical", "Run"}));
    return verbs;
}

// Both directories must outlive the loop that runs on these options, so declare them before it.
inline FrameLoopOptions sampleOptions(const ScratchDir& content, const ScratchDir& data) {
    FrameLoopOptions o;
    o.contentDir = content.path();
    o.dataDir = data.path();
    o.echoLog = false;
    o.registerTypes = registerSampleTypes;
    return o;
}

} // namespace engine::app_test
