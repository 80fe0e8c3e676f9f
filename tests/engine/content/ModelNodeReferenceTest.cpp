/*
 * Loads scenes whose reference fields and event calls name nodes inside a model that the scene
 * itself places. One test follows good paths through loading, the first world step and a fired
 * event; the other checks the message for paths that break at different steps.
 */
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/support/FigureFixture.h"

#include "engine/animation/ModelInstance.h"

namespace engine::content_test {
namespace {

// A scene refers into the nodes of a model it places (the figure model has the
// roots "Figure", "Door", "COL_Box_Wall" and "Floor_Walk").
struct ModelNodeReferenceTest : ContentTest {
    void SetUp() override {
        // The scene text names this type and figure.glb, so both must be in place before a test
        // loads it.
        ModelInstance::registerType(engine.types());
        ASSERT_TRUE(animation_test::Figure().write(dir.path() / "figure.glb"));
    }

    // Puts `target` in two places, the Target field and the OnFire call, so one path tests both;
    // Anchor keeps a fixed path to a deeper node.
    std::string scene(const std::string& target) {
        return R"({ "objects": [
          { "name": "House", "components": [ { "type": "ModelInstance", "model": "figure.glb" } ],
            "children": [ { "name": "Porch" } ] },
          { "name": "Opener", "components": [ { "type": "Recorder", "Target": ")" +
               target + R"(", "Anchor": "/House/Figure/Hips/Spine",
              "OnFire": [ { "target": ")" +
               target + R"(", "call": "GameObject.SetActive", "arg": false } ] } ] } ] })";
    }
};

TEST_F(ModelNodeReferenceTest, ReferencesAndCallsReachTheNodesOfAPlacedModel) {
    auto roots = loadScene(scene("/House/Door"));
    ASSERT_EQ(roots.size(), 2u) << allDiagnostics();
    EXPECT_TRUE(diagnostics.empty()) << allDiagnostics();
    world().step(0.02f); // the instance wakes up and keeps the nodes made for the references

    auto* instance = world().findByPath("/House")->getComponent<ModelInstance>();
    GameObject* door = instance->findNode("Door");
    ASSERT_NE(door, nullptr);
    auto* recorder = world().findByPath("/Opener")->getComponent<Recorder>();
    EXPECT_EQ(recorder->Target.get(), door);
    EXPECT_EQ(recorder->Anchor.get(), &instance->findNode("Spine")->transform());
    int doors = 0;
    for (GameObject* child : world().findByPath("/House")->children())
        doors += child->name() == "Door";
    EXPECT_EQ(doors, 1); // not made twice
    EXPECT_NE(world().findByPath("/House/Porch"), nullptr);

    // Runs the SetActive call with false, which shows that the event's target was bound to the
    // same door as the field.
    recorder->Fire();
    EXPECT_FALSE(door->activeSelf());
}

TEST_F(ModelNodeReferenceTest, AMissingNodeIsReportedAtTheStepThatFails) {
    struct Case {
        const char* target;
        const char* message;
    };
    // Each message names the last object reached: "/House/Figure/Tail" gets as far as Figure.
    // Opener places no model, so its message leaves out "and its model".
    const Case cases[] = {
        {"/House/Window",
         "dangling reference \"/House/Window\": /House and its model have no child named \"Window\""},
        {"/House/Figure/Tail", "dangling reference \"/House/Figure/Tail\": /House/Figure and its model have "
                               "no child named \"Tail\""},
        {"/Opener/Door", "dangling reference \"/Opener/Door\": /Opener has no child named \"Door\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Starts each case with an empty list, so a message from an earlier case can't satisfy
        // this one.
        diagnostics = Diagnostics();
        loadScene(scene(c.target));
        EXPECT_NE(allDiagnostics().find(c.message), std::string::npos) << allDiagnostics();
    }
}

} // namespace
} // namespace engine::content_test
