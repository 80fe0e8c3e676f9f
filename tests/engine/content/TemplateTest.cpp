/*
 * Checks the two ways of copying an object tree: a Template loaded from a file and instantiated
 * into the world, and engine::instantiate on a tree that is already live. In both, a reference to
 * something inside the tree must lead to the matching object in the copy; for the live tree,
 * references to objects outside it must also stay as they were. The recorders make this visible,
 * since firing a copy's event list leaves a trace in whichever object the call reached. The
 * remaining tests cover when a copy is enabled and how bad files are reported.
 */
#include "engine/content/ObjectCloner.h"
#include "tests/engine/content/ContentTestSupport.h"

namespace engine::content_test {
namespace {

using TemplateTest = ContentTest;

// A ball whose recorder points at its own child and fires a call on it.
const char* const BallTemplate = R"({ "template": {
  "name": "Ball", "transform": { "position": [0, 1, 0] },
  "components": [ { "type": "Recorder", "Number": 11, "Target": "/Ball/Splash", "Peer": "/Ball/Splash",
                    "OnFire": [ { "target": "/Ball/Splash", "call": "Recorder.Set", "arg": 5 } ] } ],
  "children": [ { "name": "Splash", "active": false, "components": [ { "type": "Recorder" } ] } ] } })";

TEST_F(TemplateTest, CopiesAreIndependentAndReferToThemselves) {
    dir.write("templates/Ball.template.json", BallTemplate);
    std::string error;
    auto ball = engine.get<AssetCache>().load<Template>("templates/Ball.template.json", error);
    ASSERT_NE(ball, nullptr) << error;
    GameObject* holder = world().createObject("Holder");
    holder->transform().setPosition({10, 0, 0});

    // Uses the three ways to place a copy: as a root, under a parent, and as a root with a given
    // position and rotation.
    std::vector<GameObject*> copies = {ball->instantiate(world()), ball->instantiate(world(), holder),
                                       ball->instantiate(world(), Vec3(0, 0, 7), Quat::identity())};
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(engine.log().lines().empty()) << engine.log().lines().front().text;
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(copies[i], nullptr);
        GameObject* splash = copies[i]->children().at(0);
        auto* r = copies[i]->getComponent<Recorder>();
        EXPECT_EQ(r->Number, 11);
        // The template says "/Ball/Splash", but three trees now have a Ball, and one of them sits
        // below Holder. The path therefore has to be resolved within the copy's own tree and not
        // from the roots of the world.
        EXPECT_EQ(r->Target.get(), splash);
        EXPECT_EQ(r->Peer.get(), splash->getComponent<Recorder>());
        EXPECT_FALSE(splash->activeSelf());
        EXPECT_TRUE(copies[i]->activeInHierarchy());
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(copies[j], copies[i]);
        }
    }
    EXPECT_EQ(copies[1]->parent(), holder);
    // The template's position is local to the parent: (0, 1, 0) below a holder at (10, 0, 0) gives
    // (10, 1, 0).
    EXPECT_EQ(copies[1]->transform().position(), Vec3(10, 1, 0));
    // A position passed to instantiate replaces the one in the template; it is not added to it, or
    // y would be 1.
    EXPECT_EQ(copies[2]->transform().position(), Vec3(0, 0, 7));

    // Changing one copy leaves the others alone; each one's call lands in its own child.
    copies[0]->getComponent<Recorder>()->Number = 99;
    copies[1]->getComponent<Recorder>()->Fire();
    EXPECT_EQ(copies[2]->getComponent<Recorder>()->Number, 11);
    // Splash is inactive in every copy, and the data call still reaches its recorder.
    EXPECT_EQ(copies[1]->children()[0]->getComponent<Recorder>()->calls,
              std::vector<std::string>{"Set(int 5)"});
    EXPECT_TRUE(copies[0]->children()[0]->getComponent<Recorder>()->calls.empty());
    EXPECT_TRUE(copies[2]->children()[0]->getComponent<Recorder>()->calls.empty());
}

TEST_F(TemplateTest, CopyUnderInactiveParentWaitsForActivation) {
    // The object switches itself off as soon as it is enabled, so its own active flag tells
    // whether onEnable has run.
    dir.write("t.template.json", R"({ "template": { "name": "T", "components": [ { "type": "Trigger",
        "OnEnabled": [ { "target": "/T", "call": "GameObject.SetActive", "arg": false } ] } ] } })");
    std::string error;
    auto t = engine.get<AssetCache>().load<Template>("t.template.json", error);
    ASSERT_NE(t, nullptr) << error;
    GameObject* parent = world().createObject("Off");
    parent->setActive(false);
    GameObject* copy = t->instantiate(world(), parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf()) << "onEnable must not run under an inactive parent";
    // Switching on the parent enables the copy within this call; no world step comes between here
    // and the check.
    parent->setActive(true);
    EXPECT_FALSE(copy->activeSelf()) << "onEnable runs once the parent is switched on";
}

TEST_F(TemplateTest, BadTemplateFilesAreReported) {
    struct Case {
        const char* text;
        const char* message;
    };
    // One case for each stage that can fail: text that is not JSON, JSON without the "template"
    // key, and a "template" that is not an object.
    const Case cases[] = {
        {"{ \"template\": ", "malformed JSON at line 1"},
        {R"({ "objects": [] })", "expected a template file {\"template\": {...}}"},
        {R"({ "template": [] })", "expected \"template\" to be one object, found an array of 0"},
    };
    for (const Case& c : cases) {
        std::string error;
        // A failure is told by a null result together with a filled error text, not by an
        // exception.
        EXPECT_EQ(Template::fromText(c.text, "bad.template.json", error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A broken reference inside a template is logged when it is copied; the copy is still made.
    std::string error;
    // Parsing succeeds although "/T/Nope" does not exist, because references are looked up only
    // when a copy is made.
    auto t = Template::fromText(R"({ "template": { "name": "T", "components": [ { "type": "Recorder",
        "Target": "/T/Nope" } ] } })",
                                "broken.template.json", error);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->instantiate(world()), nullptr);
    EXPECT_TRUE(logHas("broken.template.json: /template/components/0/Target: dangling reference"));
}

TEST_F(TemplateTest, CloneOfLiveTreeRemapsInternalReferences) {
    auto roots = loadScene(R"({ "objects": [
      { "name": "Outside" },
      { "name": "Box", "components": [ { "type": "Recorder", "Label": "box", "Fade": "FadeOut",
          "Target": "/Box/Lid", "Anchor": "/Box/Lid", "Others": ["/Box/Lid", "/Outside"],
          "OnFire": [ { "target": "/Box/Lid", "call": "Recorder.Aim", "arg": "/Box" },
                      { "target": "/Outside", "call": "Recorder.Ping" } ] } ],
        "children": [ { "name": "Lid", "components": [ { "type": "Recorder", "Target": "/Outside" } ] } ] } ] })");
    ASSERT_EQ(roots.size(), 2u) << allDiagnostics();
    GameObject* box = roots[1];
    // Before a "::" the compiler looks only for namespaces and types, so this finds the engine
    // namespace although the fixture has a member called engine.
    GameObject* copy = engine::instantiate(*box);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->children().size(), 1u);
    GameObject* lid = copy->children()[0];
    auto* r = copy->getComponent<Recorder>();
    EXPECT_EQ(r->Label, "box");
    EXPECT_EQ(r->Fade, Mode::FadeOut);
    // Target and Anchor pointed at the Lid inside the box, so they now lead to the Lid of the
    // copy. The list below mixes both kinds: its first entry moves along, and its second keeps
    // pointing at Outside.
    EXPECT_EQ(r->Target.get(), lid);
    EXPECT_EQ(r->Anchor.get(), &lid->transform());
    ASSERT_EQ(r->Others.size(), 2u);
    EXPECT_EQ(r->Others[0].get(), lid);
    EXPECT_EQ(r->Others[1].get(), roots[0]);
    EXPECT_EQ(lid->getComponent<Recorder>()->Target.get(), roots[0]);
    ASSERT_EQ(r->OnFire.persistent().size(), 2u);
    // Targets of data calls are remapped in the same way as fields.
    EXPECT_EQ(r->OnFire.persistent()[0].target.get(), lid);
    r->Fire();
    // The call's argument "/Box" was the root of the source tree, so it has to arrive as the root
    // of the copy.
    EXPECT_EQ(lid->getComponent<Recorder>()->aimed, copy);
    EXPECT_TRUE(box->children()[0]->getComponent<Recorder>()->calls.empty());
}

} // namespace
} // namespace engine::content_test
