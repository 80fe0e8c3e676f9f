#pragma once

#include "tests/support/TempDir.h"

#include "engine/app/FrameLoop.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"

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
        if (in.axis("Horizontal") != 0)
            log().info("probe: horizontal " + std::to_string(in.axis("Horizontal")));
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

// A two-scene game: a menu with buttons, a hidden panel, a text field, two objects
// of the same name and a probe; and an almost empty level.
inline void writeSampleContent(const ScratchDir& dir) {
    dir.write("build.json", R"({ "scenes": [
      { "name": "Menu", "file": "scenes/menu.scene.json" },
      { "name": "Level One", "file": "scenes/level.scene.json" } ] })");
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
}

inline FrameLoopOptions sampleOptions(const ScratchDir& content, const ScratchDir& data) {
    FrameLoopOptions o;
    o.contentDir = content.path();
    o.dataDir = data.path();
    o.echoLog = false;
    o.registerTypes = [](TypeRegistry& r) { ScriptProbe::registerType(r); };
    return o;
}

} // namespace engine::app_test
