/*
 * Supplies component types, their registration and an engine fixture for tests that load content
 * from text or files. Registration gives the fields and operations the names that scene text uses,
 * and the fixture does it before any test body loads something. Loading fills typed fields and
 * event lists; when a list is invoked, the operations leave their traces in a Recorder for the
 * test to compare. The fixture's loads report into one shared Diagnostics member.
 */
#pragma once

#include "tests/support/TempDir.h"

#include "engine/EngineTypes.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace engine::content_test {

enum class Mode { Idle, FadeIn, FadeOut };

// Invokes its list when enabled: lets a scene written only as data start a chain of calls.
class Trigger : public Component {
public:
    EventList OnEnabled;
    void onEnable() override { OnEnabled.invoke(); }
};

// Counts up through an int operation and fires its list once the threshold is reached.
class Counter : public Component {
public:
    int32_t Count = 0;
    int32_t Threshold = 3;
    EventList OnReached;
    void Add(int32_t n) {
        Count += n;
        // Fires on each call that ends at or above the threshold, not just on the first: with a
        // threshold of 3, Add(2) is silent, Add(1) fires and a further Add(1) fires again.
        if (Count >= Threshold) OnReached.invoke();
    }
};

class Animal : public Component {
public:
    std::string Sound = "...";
};
// Two empty subclasses, so that a reference to an Animal has more than one concrete type that can
// satisfy it.
class Dog : public Animal {};
class Cat : public Animal {};

// Every field kind, with non-zero defaults, and one operation per argument kind.
class Recorder : public Component {
public:
    bool Flag = true;
    int32_t Number = 7;
    float Speed = 2.5f;
    std::string Label = "default";
    Mode Fade = Mode::FadeIn;
    Vec2 Size{1, 2};
    Vec3 Offset{1, 2, 3};
    Quat Turn = Quat::euler(0, 45, 0);
    Color Tint{0.5f, 0.5f, 0.5f, 1};
    Ref<GameObject> Target;
    Ref<Recorder> Peer;
    Ref<Transform> Anchor;
    Ref<Animal> Pet;
    // Starts with one element, so a test can tell a list that was replaced from one that was
    // appended to.
    std::vector<int32_t> Values{9};
    std::vector<Ref<GameObject>> Others;
    std::shared_ptr<Template> Spawn;
    EventList OnFire;

    // What the operations were called with, in order: "Ping()", "Set(int 3)", ...
    std::vector<std::string> calls;
    // These three keep the argument of the latest Aim, Follow or Use, since the entries in `calls`
    // name only the operation. The two raw pointers do not keep their objects alive; the template
    // is shared.
    GameObject* aimed = nullptr;
    Transform* followed = nullptr;
    std::shared_ptr<Template> used;

    void Ping() { calls.push_back("Ping()"); }
    void Set(bool v) { calls.push_back(std::string("Set(bool ") + (v ? "true" : "false") + ")"); }
    // The argument type is part of the text so that a test can see which Set overload ran, for
    // example "Set(int 3)" against "Set(bool true)".
    void Set(int32_t v) { calls.push_back("Set(int " + std::to_string(v) + ")"); }
    // std::to_string prints six decimals, so 2.5 is recorded as "Set(float 2.500000)".
    void Set(float v) { calls.push_back("Set(float " + std::to_string(v) + ")"); }
    void Say(const std::string& v) { calls.push_back("Say(" + v + ")"); }
    void SetMode(Mode m) { calls.push_back("SetMode(" + std::to_string(static_cast<int>(m)) + ")"); }
    void Aim(GameObject* o) {
        aimed = o;
        calls.push_back("Aim");
    }
    void Follow(Transform* t) {
        followed = t;
        calls.push_back("Follow");
    }
    void Use(std::shared_ptr<Template> t) {
        used = std::move(t);
        calls.push_back("Use");
    }
    void Mark(const std::string& v) { calls.push_back("Mark(string " + v + ")"); }
    void Mark(GameObject* o) {
        // A null object is recorded as "null" instead of being dereferenced for its name.
        calls.push_back("Mark(object " + (o ? o->name() : std::string("null")) + ")");
    }
    void Fire() { OnFire.invoke(); }
};

// Opens its door through an operation that uses the reference unchecked, and
// cannot work at all without its keeper.
class Gate : public Component {
public:
    Ref<GameObject> Door;
    Ref<GameObject> Keeper;
    void Open() { Door->setActive(false); }
};

} // namespace engine::content_test

// The numbers repeat the implicit values of the enumerators, so adding or reordering a Mode means
// changing this table too. The specialisation cannot be declared inside content_test, hence the
// namespace is closed and reopened around it, and it must come before anything that instantiates
// EnumNames for Mode.
template <> struct engine::EnumNames<engine::content_test::Mode> {
    static std::vector<std::pair<std::string, int>> get() {
        return {{"Idle", 0}, {"FadeIn", 1}, {"FadeOut", 2}};
    }
};

namespace engine::content_test {

inline void registerTestTypes(TypeRegistry& r) {
    r.add<Trigger>("Trigger").field("OnEnabled", &Trigger::OnEnabled);
    r.add<Counter>("Counter")
        .field("Count", &Counter::Count)
        .field("Threshold", &Counter::Threshold)
        .field("OnReached", &Counter::OnReached)
        .op<int32_t>("Add", &Counter::Add);
    r.add<Animal>("Animal").field("Sound", &Animal::Sound);
    r.add<Dog, Animal>("Dog");
    r.add<Cat, Animal>("Cat");
    // The order of this chain matters: required() follows Keeper and needs() follows Open, and
    // each qualifies the entry just before it. Moving a line would attach the rule to another
    // field or operation.
    r.add<Gate>("Gate")
        .field("Door", &Gate::Door)
        .field("Keeper", &Gate::Keeper)
        .required()
        .op("Open", &Gate::Open)
        .needs({"Door"});
    // Set and Mark are registered once per overload under the same name. The explicit type
    // argument picks the member function, because the address of an overloaded name does not say
    // which one is meant.
    r.add<Recorder>("Recorder")
        .field("Flag", &Recorder::Flag)
        .field("Number", &Recorder::Number)
        .field("Speed", &Recorder::Speed)
        .field("Label", &Recorder::Label)
        .field("Fade", &Recorder::Fade)
        .field("Size", &Recorder::Size)
        .field("Offset", &Recorder::Offset)
        .field("Turn", &Recorder::Turn)
        .field("Tint", &Recorder::Tint)
        .field("Target", &Recorder::Target)
        .field("Peer", &Recorder::Peer)
        .field("Anchor", &Recorder::Anchor)
        .field("Pet", &Recorder::Pet)
        .field("Values", &Recorder::Values)
        .field("Others", &Recorder::Others)
        .field("Spawn", &Recorder::Spawn)
        .field("OnFire", &Recorder::OnFire)
        .op("Ping", &Recorder::Ping)
        .op<bool>("Set", &Recorder::Set)
        .op<int32_t>("Set", &Recorder::Set)
        .op<float>("Set", &Recorder::Set)
        .op<std::string>("Say", &Recorder::Say)
        .op<Mode>("SetMode", &Recorder::SetMode)
        .op<GameObject*>("Aim", &Recorder::Aim)
        .op<Transform*>("Follow", &Recorder::Follow)
        .op<std::shared_ptr<Template>>("Use", &Recorder::Use)
        .op<std::string>("Mark", &Recorder::Mark)
        .op<GameObject*>("Mark", &Recorder::Mark)
        .op("Fire", &Recorder::Fire);
}

using ContentDir = ::test_support::TempDir;

// An engine with the test types registered and its asset cache pointed at a temporary content directory.
class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        engine.log().setEcho(false);
        registerTestTypes(engine.types());
        registerEngineAssets(engine.get<AssetCache>());
        engine.get<AssetCache>().setRoot(dir.path());
    }

    World& world() { return engine.world(); }

    // Loads scene text and puts it into the world; the roots, or empty when the load failed.
    std::vector<GameObject*> loadScene(const std::string& text, const std::string& file = "test.scene.json") {
        std::vector<GameObject*> roots;
        // The roots are handed to the world only after a successful load, so nothing from a failed
        // scene is added.
        if (SceneLoader().loadText(world(), text, file, roots, diagnostics)) world().addLoaded(roots);
        return roots;
    }

    // True when some log line contains `part` (Log::contains wants the whole line).
    bool logHas(std::string_view part) const {
        // Looks within single lines, so text that runs across two log lines is not found.
        for (const LogLine& line : engine.log().lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::string allDiagnostics() const {
        // One diagnostic per line, used both as the message of a failed check and as text to
        // search. It is empty when nothing was reported.
        std::string out;
        for (const Diagnostic& d : diagnostics.all())
            out += d.text() + "\n";
        return out;
    }

    // Declared before the engine and therefore destroyed after it, so the directory outlives the
    // asset cache that has its root there.
    ContentDir dir;
    // Mutable so that logHas, a const method, can reach the log through a non-const engine.
    mutable Engine engine;
    Diagnostics diagnostics;
};

} // namespace engine::content_test
