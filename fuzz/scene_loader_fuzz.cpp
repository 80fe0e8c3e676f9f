// Feeds arbitrary bytes to the scene loader. An input is a scene file,
// optionally followed by a line "#template" and the text of a template that
// every Template field and argument of the scene then names. A scene that loads
// is put into the world, played for a frame, its event lists fired, and its
// trees copied, so resolved references and calls are exercised too.

#include "engine/EngineTypes.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/content/ObjectCloner.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

enum class Shade { Dark, Light };

// A component with one field of each kind the scene reader has to fill: numbers, text, an enum,
// vectors, references, lists, a template and event lists. Its methods give the event lists
// something to call with each kind of argument.
class Gadget : public engine::Component {
public:
    bool Flag = false;
    int32_t Count = 0;
    float Speed = 0;
    std::string Label;
    Shade Tone = Shade::Dark;
    engine::Vec2 Size;
    engine::Vec3 Offset;
    engine::Quat Turn;
    engine::Color Tint;
    engine::Ref<engine::GameObject> Target;
    engine::Ref<Gadget> Peer;
    engine::Ref<engine::Transform> Anchor;
    std::vector<int32_t> Values;
    std::vector<engine::Ref<engine::GameObject>> Others;
    std::shared_ptr<engine::Template> Spawn;
    engine::EventList OnFire;
    engine::EventList OnEnabled;

    // A list that re-enters its own component (Fire calling Fire, onEnable switching
    // its object off and on) would recurse without end; one level is enough here.
    void onEnable() override { once(OnEnabled); }
    void Fire() { once(OnFire); }
    // Three overloads share the name Set, so a call in a scene has to be matched by the type of
    // its argument.
    void Set(bool v) { Flag = v; }
    void Set(int32_t v) { Count = v; }
    void Set(float v) { Speed = v; }
    void Say(const std::string& s) { Label = s; }
    // The underscore keeps the method apart from the Tone field; both are registered as "Tone".
    void Tone_(Shade s) { Tone = s; }
    void Aim(engine::GameObject* o) { Target = o; }
    void Follow(engine::Transform* t) { Anchor = t; }
    void Use(std::shared_ptr<engine::Template> t) { Spawn = std::move(t); }

private:
    // If OnFire calls Fire on the same gadget, the inner call finds firing_ set and returns, and
    // the outer one clears it afterwards. The flag covers both lists, so Fire called from
    // OnEnabled is skipped too. Two gadgets firing each other also stop once the call comes back
    // to the first.
    void once(const engine::EventList& list) {
        if (firing_) return;
        firing_ = true;
        list.invoke();
        firing_ = false;
    }
    bool firing_ = false;
};

} // namespace fuzz

// The numbers must match the order of Shade's enumerators, since nothing else ties the names to
// the values.
template <> struct engine::EnumNames<fuzz::Shade> {
    static std::vector<std::pair<std::string, int>> get() { return {{"Dark", 0}, {"Light", 1}}; }
};

namespace {

void registerTypes(engine::TypeRegistry& r) {
    using fuzz::Gadget;
    // The explicit argument type on op picks the overload of Set; without it the member pointer
    // would be ambiguous.
    r.add<Gadget>("Gadget")
        .field("Flag", &Gadget::Flag)
        .field("Count", &Gadget::Count)
        .field("Speed", &Gadget::Speed)
        .field("Label", &Gadget::Label)
        .field("Tone", &Gadget::Tone)
        .field("Size", &Gadget::Size)
        .field("Offset", &Gadget::Offset)
        .field("Turn", &Gadget::Turn)
        .field("Tint", &Gadget::Tint)
        .field("Target", &Gadget::Target)
        .field("Peer", &Gadget::Peer)
        .field("Anchor", &Gadget::Anchor)
        .field("Values", &Gadget::Values)
        .field("Others", &Gadget::Others)
        .field("Spawn", &Gadget::Spawn)
        .field("OnFire", &Gadget::OnFire)
        .field("OnEnabled", &Gadget::OnEnabled)
        .op("Fire", &Gadget::Fire)
        .op<bool>("Set", &Gadget::Set)
        .op<int32_t>("Set", &Gadget::Set)
        .op<float>("Set", &Gadget::Set)
        .op<std::string>("Say", &Gadget::Say)
        .op<fuzz::Shade>("Tone", &Gadget::Tone_)
        .op<engine::GameObject*>("Aim", &Gadget::Aim)
        .op<engine::Transform*>("Follow", &Gadget::Follow)
        .op<std::shared_ptr<engine::Template>>("Use", &Gadget::Use);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view scene = input, templateText;
    // The marker must fill a whole line, with a newline on both sides, and the first one splits
    // the input. In "{}\n#template\n[]" it is found at 2 and is 11 characters long, so the scene
    // is "{}" and the template starts at 13.
    constexpr std::string_view separator = "\n#template\n";
    if (size_t at = input.find(separator); at != std::string_view::npos) {
        scene = input.substr(0, at);
        templateText = input.substr(at + separator.size());
    }

    // A new engine for each input keeps objects and cached assets of one run out of the next.
    engine::Engine engine;
    engine.log().setEcho(false);
    // Gadget has to be known before the scene is loaded, or its components could not be made by
    // name.
    registerTypes(engine.types());
    auto& assets = engine.get<engine::AssetCache>();
    engine::registerEngineAssets(assets);
    assets.setRoot("/nonexistent-fuzz-content");
    // The loader captures its own copy of the text, so it does not depend on the input buffer.
    std::string templateSource(templateText);
    // The path is ignored: whatever file a scene names, this loader answers with the template text
    // of the input, or with an error if that text does not parse.
    assets.registerLoader(engine::Template::AssetType,
                          [templateSource](const std::filesystem::path&, std::string& e) {
                              return std::shared_ptr<engine::Asset>(
                                  engine::Template::fromText(templateSource, "fuzz.template.json", e));
                          });

    engine::World& world = engine.world();
    engine::Diagnostics diagnostics;
    std::vector<engine::GameObject*> roots;
    // Refused scenes end the run here; most random bytes are not valid scene text.
    if (!engine::SceneLoader().loadText(world, scene, "fuzz.scene.json", roots, diagnostics)) return 0;
    world.addLoaded(roots);
    // The loaded objects get one step of 20 milliseconds before their events are fired by hand.
    world.step(0.02f);
    for (auto* g : world.findAll<fuzz::Gadget>(true)) {
        g->Fire();
        // Spawn is null when the scene named no template or it failed to load.
        if (g->Spawn) g->Spawn->instantiate(world);
    }
    // A copy of the root list is walked because instantiate adds new roots to the world; walking
    // the live list could follow its own copies.
    std::vector<engine::GameObject*> live = world.roots();
    // The events fired above may have destroyed a root, so each is checked before it is copied.
    for (engine::GameObject* root : live)
        if (root->alive()) engine::instantiate(*root);
    // Steps once more so that the copies and the spawned templates are run as well, not just
    // created.
    world.step(0.02f);
    return 0;
}
