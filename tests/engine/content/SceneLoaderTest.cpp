/*
 * Loads well-formed scenes and checks the live objects that come out: field values and defaults,
 * references, event calls with their chosen overloads, and shared assets. Most tests write a scene
 * as JSON, load it through the fixture, and then inspect the components or fire their events.
 * Files that a scene names, such as templates or models, have to be written before the load. The
 * last two tests go further, following references into nodes that a model creates and checking
 * that parse buffers are reused from one load to the next.
 */
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/support/FigureFixture.h"

#include "engine/EngineTypes.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/JsonBuffers.h"
#include "engine/assets/JsonDocument.h"
#include "engine/scene3d/MeshRenderer.h"

#include <optional>

namespace engine::content_test {
namespace {

using SceneLoaderTest = ContentTest;

// Written only as data: enabling /Start calls Counter.Add(3) on /Gate, which
// reaches its threshold and fires its own list, switching /Door on.
TEST_F(SceneLoaderTest, EnableEventChainActivatesThirdObject) {
    // Start names Gate before the file has described it, and Gate names Door in the same way, so
    // the calls can only be bound once all objects are known. The argument 3 equals the threshold,
    // so a single Add is enough to fire OnReached.
    auto roots = loadScene(R"({ "objects": [
      { "name": "Start", "components": [
          { "type": "Trigger", "OnEnabled": [ { "target": "/Level/Gate", "call": "Counter.Add", "arg": 3 } ] } ] },
      { "name": "Level", "children": [
          { "name": "Gate", "components": [
              { "type": "Counter", "Threshold": 3,
                "OnReached": [ { "target": "/Level/Door", "call": "GameObject.SetActive", "arg": true } ] } ] },
          { "name": "Door", "active": false } ] } ] })");
    // Asserted, not merely expected: after a failed load the lookups below would go through null
    // pointers.
    ASSERT_EQ(roots.size(), 2u) << allDiagnostics();
    EXPECT_TRUE(diagnostics.empty()) << allDiagnostics();
    // The chain is checked after one step, so both links, Trigger to Counter and Counter to Door,
    // must run within it.
    world().step(0.02f);
    GameObject* door = world().findByPath("/Level/Door");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->activeInHierarchy());
    EXPECT_EQ(world().findByPath("/Level/Gate")->getComponent<Counter>()->Count, 3);
}

TEST_F(SceneLoaderTest, FieldsFromFileAndDefaultsForTheRest) {
    // A sets many fields and B only a few, so the two together show written values and defaults.
    // They also use different notations for the same kind of field: Fade by name and by number,
    // Tint as hex text and as an array.
    auto roots = loadScene(R"({ "objects": [
      { "name": "A", "tag": "Player", "layer": 5,
        "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
        "components": [ { "type": "Recorder", "enabled": false, "Number": -4, "Label": "set", "Fade": "FadeOut",
                          "Tint": "#FF000080", "Size": [3, 4], "Values": [1, 2, 3] } ] },
      { "name": "B", "components": [ { "type": "Recorder", "Speed": 1, "Fade": 0, "Tint": [0, 1, 0] } ] } ] })");
    ASSERT_EQ(roots.size(), 2u) << allDiagnostics();
    GameObject* a = roots[0];
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 5);
    EXPECT_EQ(a->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(a->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(a->transform().localScale(), Vec3(2, 2, 2));
    auto* ra = a->getComponent<Recorder>();
    EXPECT_FALSE(ra->enabled());
    EXPECT_EQ(ra->Number, -4);
    EXPECT_EQ(ra->Label, "set");
    EXPECT_EQ(ra->Fade, Mode::FadeOut);
    EXPECT_NEAR(ra->Tint.r, 1, 1e-6);
    // The last two hex digits, 80, are the alpha: 8 * 16 = 128 out of 255.
    EXPECT_NEAR(ra->Tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(ra->Size, Vec2(3, 4));
    // The list in the file replaces the default {9} and is not appended to it.
    EXPECT_EQ(ra->Values, (std::vector<int32_t>{1, 2, 3}));
    // Left out: C++ defaults.
    EXPECT_TRUE(ra->Flag);
    EXPECT_FLOAT_EQ(ra->Speed, 2.5f);
    EXPECT_EQ(ra->Offset, Vec3(1, 2, 3));

    auto* rb = roots[1]->getComponent<Recorder>();
    EXPECT_FLOAT_EQ(rb->Speed, 1.0f); // an integer in the file is fine for a float field
    EXPECT_EQ(rb->Fade, Mode::Idle);
    // An array of three numbers leaves the alpha at 1.
    EXPECT_EQ(rb->Tint, (Color{0, 1, 0, 1}));
    EXPECT_EQ(rb->Number, 7);
    EXPECT_EQ(rb->Label, "default");
    EXPECT_EQ(rb->Values, (std::vector<int32_t>{9}));
}

TEST_F(SceneLoaderTest, ReferencesResolveForwardAndByType) {
    // User comes first and refers to objects further down, so references cannot be resolved while
    // its component is being read. The space in "Zoo Keeper" shows that names in a path are taken
    // as written.
    auto roots = loadScene(R"({ "objects": [
      { "name": "User", "components": [
          { "type": "Recorder", "Target": "/Zoo Keeper/Pen", "Peer": "/Other", "Anchor": "/Zoo Keeper",
            "Pet": "/Zoo Keeper/Pen#Dog", "Others": ["/Other", null, "/User"] } ] },
      { "name": "Other", "components": [ { "type": "Recorder", "Pet": "/Zoo Keeper/Pen", "Target": null } ] },
      { "name": "Zoo Keeper", "children": [
          { "name": "Pen", "components": [ { "type": "Cat" }, { "type": "Dog", "Sound": "woof" } ] } ] } ] })");
    ASSERT_EQ(roots.size(), 3u) << allDiagnostics();
    auto* user = roots[0]->getComponent<Recorder>();
    auto* other = roots[1]->getComponent<Recorder>();
    GameObject* pen = world().findByPath("/Zoo Keeper/Pen");
    // The field's type decides what a path yields: Target gets the object itself, Peer the
    // Recorder on it and Anchor its transform.
    EXPECT_EQ(user->Target.get(), pen);
    EXPECT_EQ(user->Peer.get(), other);
    EXPECT_EQ(user->Anchor.get(), &roots[2]->transform());
    // Pen carries a Cat and then a Dog, both fitting Pet; "#Dog" selects the second.
    EXPECT_EQ(user->Pet.get(), pen->getComponent<Dog>());
    // A null in a list keeps its place as an unassigned entry, so the list has three elements and
    // /User stays at index 2.
    ASSERT_EQ(user->Others.size(), 3u);
    EXPECT_EQ(user->Others[0].get(), roots[1]);
    EXPECT_FALSE(user->Others[1].assigned());
    EXPECT_EQ(user->Others[2].get(), roots[0]);
    // Without '#' the first component of the field's type: the Cat.
    EXPECT_EQ(other->Pet.get(), pen->getComponent<Cat>());
    EXPECT_FALSE(other->Target.assigned());
}

// Each call picks its overload from the JSON argument (or argType); Fire runs them in order.
TEST_F(SceneLoaderTest, OverloadsResolveByArgument) {
    ContentDir& d = dir;
    // Recorder.Use takes an asset as its argument, so the template has to be on disk before the
    // scene is loaded.
    d.write("templates/Thing.template.json", R"({ "template": { "name": "Thing" } })");
    // For Set, true selects bool, 3 int and 2.5 float, while 4 would be an int if argType did not
    // ask for float. "/Later" could be meant for Mark as text or as an object, so both of those
    // calls must state argType.
    auto roots = loadScene(R"({ "objects": [
      { "name": "R", "components": [ { "type": "Recorder", "OnFire": [
          { "target": "/R", "call": "Recorder.Ping" },
          { "target": "/R", "call": "Recorder.Set", "arg": true },
          { "target": "/R", "call": "Recorder.Set", "arg": 3 },
          { "target": "/R", "call": "Recorder.Set", "arg": 2.5 },
          { "target": "/R", "call": "Recorder.Set", "arg": 4, "argType": "float" },
          { "target": "/R", "call": "Recorder.Say", "arg": "hello there" },
          { "target": "/R", "call": "Recorder.SetMode", "arg": "FadeOut" },
          { "target": "/R", "call": "Recorder.SetMode", "arg": 1 },
          { "target": "/R", "call": "Recorder.Aim", "arg": "/Later" },
          { "target": "/R", "call": "Recorder.Follow", "arg": "/Later" },
          { "target": "/R", "call": "Recorder.Use", "arg": "templates/Thing.template.json" },
          { "target": "/R", "call": "Recorder.Mark", "arg": "/Later", "argType": "string" },
          { "target": "/R", "call": "Recorder.Mark", "arg": "/Later", "argType": "object" },
          { "target": "/Later", "call": "GameObject.SetActive", "arg": false } ] } ] },
      { "name": "Later" } ] })");
    ASSERT_EQ(roots.size(), 2u) << allDiagnostics();
    EXPECT_TRUE(diagnostics.empty()) << allDiagnostics();
    auto* r = roots[0]->getComponent<Recorder>();
    r->Fire();
    // Thirteen entries for fourteen calls: the last call goes to the object Later and not to the
    // Recorder, and shows in activeSelf below. SetMode logs the number, so "FadeOut" appears as 2.
    EXPECT_EQ(r->calls, (std::vector<std::string>{
                            "Ping()", "Set(bool true)", "Set(int 3)", "Set(float 2.500000)",
                            "Set(float 4.000000)", "Say(hello there)", "SetMode(2)", "SetMode(1)", "Aim",
                            "Follow", "Use", "Mark(string /Later)", "Mark(object Later)"}));
    EXPECT_EQ(r->aimed, roots[1]);
    EXPECT_EQ(r->followed, &roots[1]->transform());
    ASSERT_NE(r->used, nullptr);
    // The argument must be the very asset held by the cache, not a second copy of it.
    EXPECT_EQ(r->used, engine.get<AssetCache>().find("templates/Thing.template.json"));
    EXPECT_FALSE(roots[1]->activeSelf());
    // The data calls carry where they were written, for the log line of a skipped call.
    EXPECT_EQ(r->OnFire.persistent()[2].source, "test.scene.json: /objects/0/components/0/OnFire/2");
}

TEST_F(SceneLoaderTest, AssetsAreSharedPerPath) {
    dir.write("templates/Thing.template.json", R"({ "template": { "name": "Thing" } })");
    // The two paths differ only by "./", so they share an asset only if the path is normalised
    // before the lookup.
    auto roots = loadScene(R"({ "objects": [
      { "name": "A", "components": [ { "type": "Recorder", "Spawn": "templates/Thing.template.json" } ] },
      { "name": "B", "components": [ { "type": "Recorder", "Spawn": "templates/./Thing.template.json" } ] } ] })");
    ASSERT_EQ(roots.size(), 2u) << allDiagnostics();
    auto a = roots[0]->getComponent<Recorder>()->Spawn;
    // Without this check, two failed loads would compare equal as null.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, roots[1]->getComponent<Recorder>()->Spawn);
    EXPECT_EQ(a->path(), "templates/Thing.template.json");
}

// Paths may go on into the nodes a model puts under its object; those objects
// are the ones the scene runs with, and a wrong node name is reported in place.
TEST_F(SceneLoaderTest, ReferencesReachIntoAModelsNodes) {
    // The scene uses the engine's own ModelInstance component, so its types are registered before
    // the load.
    registerEngine(engine);
    ASSERT_TRUE(animation_test::Figure().write(dir / "models/figure.glb"));
    // User precedes Kid, and apart from Extra its paths lead to nodes that the file does not list.
    // They can resolve only after the model has created its nodes under Kid.
    auto roots = loadScene(R"({ "objects": [
      { "name": "User", "components": [
          { "type": "Recorder", "Target": "/Kid/Door", "Anchor": "/Kid/Figure/Hips/Spine",
            "Others": ["/Kid/Figure/Body", "/Kid/Extra"] } ] },
      { "name": "Kid", "components": [ { "type": "ModelInstance", "model": "models/figure.glb" } ],
        "children": [ { "name": "Extra" } ] } ] })");
    ASSERT_EQ(roots.size(), 2u) << allDiagnostics();
    EXPECT_TRUE(diagnostics.all().empty()) << allDiagnostics();
    auto* user = roots[0]->getComponent<Recorder>();
    auto* model = roots[1]->getComponent<ModelInstance>();
    // Compared with the nodes the model itself knows, so a reference to a duplicate set of nodes
    // would fail.
    EXPECT_EQ(user->Target.get(), model->findNode("Door"));
    EXPECT_EQ(user->Anchor.get(), &model->findNode("Spine")->transform());
    ASSERT_EQ(user->Others.size(), 2u);
    EXPECT_EQ(user->Others[0].get(), model->findNode("Body"));
    EXPECT_EQ(user->Others[1].get(), world().findByPath("/Kid/Extra"));
    // Made once: the nodes exist a single time, in the world and drawn (beside the
    // extra child and the skinned figure's contact shadow).
    EXPECT_EQ(roots[1]->children().size(), 1u + 4u + 1u);
    ASSERT_TRUE(user->Target.assigned());
    EXPECT_TRUE(user->Target->inWorld());
    EXPECT_TRUE(user->Target->activeInHierarchy());
    EXPECT_TRUE(model->findNode("Body")->getComponent<MeshRenderer>());

    // Starts with empty diagnostics, so the text searched below comes from the second load alone.
    diagnostics = Diagnostics();
    loadScene(R"({ "objects": [
      { "name": "User", "components": [ { "type": "Recorder", "Target": "/Kid/Figure/Tail" } ] },
      { "name": "Kid", "components": [ { "type": "ModelInstance", "model": "models/figure.glb" } ] } ] })",
              "wrong.scene.json");
    // The report sits at the field holding the path and names the last object that was reached,
    // /Kid/Figure, with the child missing there.
    EXPECT_NE(allDiagnostics().find("wrong.scene.json: /objects/0/components/0/Target: dangling reference "
                                    "\"/Kid/Figure/Tail\": /Kid/Figure has no child named \"Tail\""),
              std::string::npos)
        << allDiagnostics();
}

// Scene loads keep one set of parse buffers between them; each load reads its own text
// however much larger the one before was, and a document that outlives the shelf is safe.
TEST_F(SceneLoaderTest, LoadsOneAfterAnotherReuseTheParseBuffersAndReadTheirOwnText) {
    // Builds a scene with one Recorder, R, followed by count filler objects whose long tags make
    // the text and its parsed form large.
    auto scene = [](int count, const std::string& label) {
        std::string s = R"({ "objects": [ { "name": "R", "components": [ { "type": "Recorder", "Label": ")" +
                        label +
                        R"(", "OnFire": [ { "target": "/R", "call": "Recorder.Set", "arg": 2.5 } ] } ] })";
        for (int i = 0; i < count; ++i)
            s += R"(, { "name": "Filler )" + std::to_string(i) +
                 R"(", "tag": "a long enough tag to fill the tape" })";
        return s + "] }";
    };
    std::string labels[] = {"the big one", "small", "the big one again"};
    // Large, small, large: the small scene is read after buffers have held 2001 objects, where
    // leftovers would show, and the third load has to grow into them again.
    int counts[] = {2000, 0, 2000};
    for (int i = 0; i < 3; ++i) {
        auto roots = loadScene(scene(counts[i], labels[i]));
        ASSERT_EQ(roots.size(), static_cast<size_t>(counts[i] + 1)) << allDiagnostics();
        EXPECT_TRUE(diagnostics.empty()) << allDiagnostics();
        auto* r = roots[0]->getComponent<Recorder>();
        EXPECT_EQ(r->Label, labels[i]);
        // The label checks a string and the fired call a number, both of which must come from this
        // round's text.
        r->Fire();
        EXPECT_EQ(r->calls, std::vector<std::string>{"Set(float 2.500000)"}) << labels[i];
        // One set is back on the shelf after each load; a count that grew would mean that a load
        // had not reused it.
        EXPECT_EQ(engine.get<JsonBuffers>().kept(), 1u) << "after loading " << labels[i];
        // Clears this round's objects, including R, before the next scene brings its own R.
        for (GameObject* o : roots)
            world().destroy(o);
        world().step(0.02f);
    }

    // Declared outside the block so that the document lives longer than the shelf its buffers come
    // from.
    std::optional<JsonDocument> outliving;
    {
        JsonBuffers shelf;
        outliving.emplace(shelf.take());
        std::string problem;
        ASSERT_TRUE(outliving->parse(std::string_view(R"({"a": [1, 2]})"), problem)) << problem;
    }
    // The shelf is already destroyed here, so the read depends on the document keeping its buffers
    // alive itself.
    EXPECT_EQ(outliving->root()["a"].get_array().size(), 2u);
    // Destroys the document explicitly while no shelf is left to take its buffers back.
    outliving.reset();
}

} // namespace
} // namespace engine::content_test
