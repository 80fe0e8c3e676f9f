// Time to load a generated scene of N objects (parse, build, resolve references
// and event calls), for N = 1,000, 10,000 and 100,000. The cost per object should stay
// flat: each time should be about ten times the one before.

#include "engine/assets/Diagnostics.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Gives the loader one field each of a float, a vector, an object reference and an event list to
// fill. Stop does nothing; the generated text needs it only as a call without an argument.
class Mover : public engine::Component {
public:
    float Speed = 1;
    engine::Vec3 Direction;
    engine::Ref<engine::GameObject> Goal;
    engine::EventList OnArrive;
    void Stop() {}
};

// Driven refers to the Mover component, while the text gives it an object path, so the object at
// that path needs a Mover. Every generated item has one.
class Switch : public engine::Component {
public:
    bool On = false;
    int32_t Uses = 0;
    std::string Label;
    engine::Ref<Mover> Driven;
    engine::EventList OnToggle;
    engine::EventList OnUsedUp;
    void Toggle(bool on) { On = on; }
    void Use(int32_t n) { Uses += n; }
};

class Marker : public engine::Component {
public:
    engine::Color Tint;
    std::vector<engine::Ref<engine::GameObject>> Links;
};

// The strings here are the names generateScene writes, with type and op joined as "Switch.Toggle",
// so a rename has to be made in both places. The template argument of op is the type of the call's
// "arg": true for Toggle, 1 for Use, none for Stop.
void registerTypes(engine::TypeRegistry& r) {
    r.add<Mover>("Mover")
        .field("Speed", &Mover::Speed)
        .field("Direction", &Mover::Direction)
        .field("Goal", &Mover::Goal)
        .field("OnArrive", &Mover::OnArrive)
        .op("Stop", &Mover::Stop);
    r.add<Switch>("Switch")
        .field("On", &Switch::On)
        .field("Uses", &Switch::Uses)
        .field("Label", &Switch::Label)
        .field("Driven", &Switch::Driven)
        .field("OnToggle", &Switch::OnToggle)
        .field("OnUsedUp", &Switch::OnUsedUp)
        .op<bool>("Toggle", &Switch::Toggle)
        .op<int32_t>("Use", &Switch::Use);
    r.add<Marker>("Marker").field("Tint", &Marker::Tint).field("Links", &Marker::Links);
}

// `count` objects in groups of 100 children under one root each. Every object
// refers to, and calls into, objects elsewhere in the scene, some of them later in the file.
std::string generateScene(int count) {
    const int perGroup = 100;
    // Rounds up, so 250 objects need (250 + 99) / 100 = 3 groups. The group roots come on top of
    // count: 1,000 items make 1,010 objects.
    int groups = (count + perGroup - 1) / perGroup;
    // Has to spell the names exactly as they are written below: item 250 is "/Group 2/Item 50".
    auto path = [&](int i) {
        return "/Group " + std::to_string(i / perGroup) + "/Item " + std::to_string(i % perGroup);
    };
    std::string s = "{ \"objects\": [\n";
    for (int g = 0; g < groups; ++g) {
        s += g ? ",\n" : "";
        s += "{ \"name\": \"Group " + std::to_string(g) + "\", \"children\": [\n";
        // The second condition cuts the last group short; with a count of 250, group 2 ends at
        // Item 49.
        for (int k = 0; k < perGroup && g * perGroup + k < count; ++k) {
            int i = g * perGroup + k;
            // The modulo keeps both targets inside the scene. With 1,000 items, item 0 gets 1 and
            // 13, while item 999 wraps round to 0 and 6, which lie earlier in the text.
            std::string next = path((i + 1) % count), far = path((i * 7 + 13) % count);
            s += k ? ",\n" : "";
            s += "{ \"name\": \"Item " + std::to_string(k) +
                 "\", \"transform\": { \"position\": [1, 2, 3], \"rotation\": [0, 90, 0] }, \"components\": "
                 "[\n";
            s += "  { \"type\": \"Mover\", \"Speed\": 2.5, \"Direction\": [0, 0, 1], \"Goal\": \"" + next +
                 "\", \"OnArrive\": [ { \"target\": \"" + far +
                 "\", \"call\": \"Switch.Toggle\", \"arg\": true } ] },\n";
            s += "  { \"type\": \"Switch\", \"Uses\": 3, \"Label\": \"switch " + std::to_string(i) +
                 "\", \"Driven\": \"" + far + "\", \"OnToggle\": [ { \"target\": \"" + next +
                 "\", \"call\": \"Switch.Use\", \"arg\": 1 }, " + "{ \"target\": \"" + next +
                 "\", \"call\": \"Mover.Stop\" } ], \"OnUsedUp\": [ { \"target\": \"" + far +
                 "\", \"call\": \"GameObject.SetActive\", \"arg\": false } ] },\n";
            // Closes Links, the Marker, the component list and the item. By here the item holds
            // four references and four event calls.
            s += "  { \"type\": \"Marker\", \"Tint\": \"#336699\", \"Links\": [\"" + next + "\", \"" + far +
                 "\"] } ] }";
        }
        s += "] }";
    }
    s += "\n] }\n";
    return s;
}

void BM_LoadScene(benchmark::State& state) {
    engine::Engine engine;
    engine.log().setEcho(false);
    registerTypes(engine.types());
    // Built once, before the timed loop, so only loading is measured.
    std::string text = generateScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        engine::Diagnostics diagnostics;
        std::vector<engine::GameObject*> roots;
        bool ok =
            engine::SceneLoader().loadText(engine.world(), text, "generated.scene.json", roots, diagnostics);
        // A load that succeeds but leaves a diagnostic also stops the run, since a scene with
        // broken references would not be a fair timing. The check for an empty list below keeps
        // front() from being called on it.
        if (!ok || !diagnostics.empty()) {
            state.SkipWithError(diagnostics.all().empty() ? "load failed"
                                                          : diagnostics.all().front().text().c_str());
            break;
        }
        // Discarding the loaded roots is kept off the clock, and it stops the scenes of earlier
        // iterations from piling up.
        state.PauseTiming();
        engine.world().discardDetached(roots);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(text.size());
}

BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
