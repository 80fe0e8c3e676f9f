// Feeds arbitrary bytes to the play script reader and, when the script reads and
// stays short, plays it headless on a small menu scene (a button that shows a panel,
// a text field, a camera and a walker) so the runner's commands act on real objects.

#include "engine/app/FrameLoop.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/ScriptVerbs.h"
#include "fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

namespace {

const char* const MenuScene = R"({ "objects": [
  { "name": "Camera", "transform": { "position": [0, 2, -6] }, "components": [ { "type": "Camera" } ] },
  { "name": "Walker", "tag": "Player", "transform": { "position": [0, 0, 0] } },
  { "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Play", "components": [
      { "type": "RectTransform", "sizeDelta": [300, 100] }, { "type": "Image" },
      { "type": "Button", "onClick": [ { "target": "/HUD/Panel", "call": "GameObject.SetActive", "arg": true } ] } ] },
    { "name": "Panel", "active": false, "children": [
      { "name": "Label", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "Hello" } ] } ] },
    { "name": "Name", "components": [
      { "type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [400, 80] }, { "type": "Image" },
      { "type": "InputField" } ] } ] } ] })";

// The commands a fuzzed script may take: ones that would play for minutes of frames
// or write files are left out, so every input finishes quickly.
bool quick(const engine::ScriptCommand& c) {
    const std::string& verb = c.verb->name;
    if (verb == "screenshot") return false;
    if (verb == "frame-time") return c.number >= 1.0 / 120;
    if (verb == "wait") return c.name == "frames" ? c.count <= 30 : c.number <= 0.5;
    if (verb == "wait-until" || verb == "walk-to") return c.timeout <= 0.5 && c.number <= 0.5;
    if (verb == "time-scale") return c.number >= 0.5;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ScriptVerbs verbs = engine::ScriptVerbs::engineVerbs();
    verbs.add(engine::walkToVerb({"Player", "Horizontal", "Vertical", "Run"}));
    engine::Script script = engine::Script::parse(text, "fuzz.script", verbs);
    if (!script.ok()) {
        for (const auto& e : script.errors())
            if (script.describe(e).empty()) __builtin_trap();
        return 0;
    }
    if (script.commands().size() > 40) return 0;
    for (const auto& c : script.commands())
        if (!quick(c)) return 0;

    fuzz::Scratch& s = fuzz::scratch();
    s.clear();
    s.add("content/build.json", R"({ "scenes": [ { "name": "Menu", "file": "scenes/menu.scene.json" },
        { "name": "Other", "file": "scenes/other.scene.json" } ] })");
    s.add("content/scenes/menu.scene.json", MenuScene);
    s.add("content/scenes/other.scene.json", R"({ "objects": [ { "name": "Ground" } ] })");
    s.add("content/project.json", R"({ "tags": ["Player"] })");
    engine::FrameLoopOptions options;
    options.contentDir = s.dir() / "content";
    options.dataDir = s.dir() / "data";
    options.echoLog = false;
    engine::FrameLoop loop(options);
    std::string error;
    if (!loop.start(error)) __builtin_trap();
    std::ostringstream out, err;
    engine::ScriptRunner(loop, out, err).run(script);
    return 0;
}
