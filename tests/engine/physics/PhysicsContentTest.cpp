/*
 * These tests feed JSON text to the project settings parser and to the whole-content validator,
 * then compare the reported problems with the expected place and wording. The settings tests call
 * the parser directly, with fresh settings and diagnostics for each input. The scene tests go
 * through a fixture that writes a small project to its directory, runs the validator over it and
 * returns the printed report. Both tables are searched for an expected text, so a case passes when
 * its message is present, whatever else is reported.
 */
#include "engine/EngineTypes.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/Validator.h"
#include "tests/engine/content/ContentTestSupport.h"

#include <sstream>

namespace engine::content_test {
namespace {

TEST(ProjectSettingsTest, ReadsTagsLayersAndTheCollisionMatrix) {
    ProjectSettings s;
    Diagnostics d;
    ASSERT_TRUE(ProjectSettings::parse(R"({
      "tags": ["Player", "NPCAI"],
      "layers": [{"layer": 8, "name": "Ground"}, {"layer": 9, "name": "Characters"}],
      "physics": {"gravity": [0, -20, 0], "queriesHitTriggers": false,
                  "ignoreCollisions": [["Ground", "Characters"], [9, "Ignore Raycast"]]}
    })",
                                       s, d));
    EXPECT_TRUE(d.empty()) << (d.all().empty() ? "" : d.all()[0].text());
    EXPECT_TRUE(s.hasTag("Player"));
    // "Untagged" is accepted although the JSON does not list it, so declared tags add to the
    // built-in one and do not replace it. The next check shows that tags are case sensitive.
    EXPECT_TRUE(s.hasTag("Untagged"));
    EXPECT_FALSE(s.hasTag("player"));
    EXPECT_EQ(s.physics.nameToLayer("Characters"), 9);
    EXPECT_EQ(s.physics.gravity.y, -20);
    EXPECT_FALSE(s.physics.queriesHitTriggers);
    // The pair was written with names, "Ground" and "Characters", which the same text defines as
    // layers 8 and 9.
    EXPECT_FALSE(s.physics.layersCollide(8, 9));
    // This pair mixes a number with a name that the JSON never defines: "Ignore Raycast" is built
    // in as layer 2, so [9, "Ignore Raycast"] turns off 2 against 9. Asking with the layers in the
    // other order also shows that the order within a pair does not matter.
    EXPECT_FALSE(s.physics.layersCollide(2, 9));
    // Ignoring 8 against 9 must leave 8 against itself alone, and layer 0, which is in no pair,
    // still collides with 9.
    EXPECT_TRUE(s.physics.layersCollide(8, 8));
    EXPECT_TRUE(s.physics.layersCollide(0, 9));
}

TEST(ProjectSettingsTest, EveryProblemNamesItsPlaceAndKeepsTheDefault) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Places are slash-separated paths with indexes from zero, so the 3 in ["A", 3] is /tags/1.
    // The last input is cut off in mid-array, and only the file name is expected of its message,
    // which leaves the parser's own wording free.
    const std::vector<Case> cases = {
        {R"({"tags": "Player"})", "project.json: /tags: expected an array of tag names"},
        {R"({"tags": ["A", 3]})", "project.json: /tags/1: expected a tag name"},
        {R"({"layers": [{"layer": 40, "name": "Far"}]})",
         "project.json: /layers/0/layer: expected a layer from 0 to 31"},
        {R"({"layers": [{"layer": 2, "name": "Water"}]})",
         "project.json: /layers/0/name: layer 2 is the built-in \"Ignore Raycast\" and cannot be renamed"},
        {R"({"layers": [{"layer": 8, "name": "A"}, {"layer": 9, "name": "A"}]})",
         "project.json: /layers/1/name: \"A\" already names layer 8"},
        {R"({"physics": {"gravity": [0, "down", 0]}})", "project.json: /physics/gravity: expected [x, y, z]"},
        {R"({"physics": {"ignoreCollisions": [["Nowhere", 0]]}})",
         "project.json: /physics/ignoreCollisions/0/0: no layer is named \"Nowhere\""},
        {R"({"physics": {"ignoreCollisions": [[1]]}})",
         "project.json: /physics/ignoreCollisions/0: expected a pair of layers"},
        {R"({"physic": {}})", "project.json: /physic: warning: unknown key"},
        {R"([1, 2])", "project.json: /: expected {\"tags\", \"layers\", \"physics\"}"},
        {R"({"tags": [)", "project.json: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProjectSettings s;
        Diagnostics d;
        // The result is not checked because the table mixes errors with an unknown key, which is
        // only a warning.
        ProjectSettings::parse(c.text, s, d);
        EXPECT_TRUE(d.contains(c.expected)) << (d.all().empty() ? "no problem reported" : d.all()[0].text());
        // The input with "down" as its y value shows why this matters: a rejected vector must
        // leave the default gravity in place.
        EXPECT_EQ(s.physics.gravity.y, -9.81f);
        EXPECT_TRUE(s.physics.layersCollide(0, 0));
    }
}

struct PhysicsValidatorTest : ContentTest {
    // The component types have to be registered before a scene is validated, since the scenes name
    // them by strings such as "Rigidbody".
    PhysicsValidatorTest() { registerEngine(engine); }

    // Puts the given text inside the scene's "objects" array, so it must be one or more JSON
    // objects separated by commas, and the first is reported as /objects/0. All three files are
    // written again on each call, so one case does not see the scene of the case before.
    std::string validate(const std::string& objects) {
        dir.write("build.json",
                  R"({ "scenes": [ { "name": "Level", "file": "scenes/Level.scene.json" } ] })");
        // The scenes are judged against these declarations: "Player" and layer 8 pass, while
        // "Plyer" and layer 12 are reported.
        dir.write("project.json", R"({ "tags": ["Player"], "layers": [{"layer": 8, "name": "Ground"}] })");
        dir.write("scenes/Level.scene.json", "{ \"objects\": [" + objects + "] }");
        std::ostringstream out;
        validateContent(engine, dir.path(), out);
        return out.str();
    }
};

TEST_F(PhysicsValidatorTest, ReportsBadPhysicsWithItsPlace) {
    struct Case {
        const char* objects;
        const char* expected;
    };
    // The first case is a valid scene, which guards against a validator that complains about
    // everything. In the last one the MeshCollider has a MeshRenderer beside it, so it gets past
    // the complaint of the case before and is reported for the body on its parent "A".
    const std::vector<Case> cases = {
        {R"({ "name": "Ok", "tag": "Player", "layer": 8, "components": [ { "type": "Rigidbody", "mass": 2 },
            { "type": "SphereCollider", "radius": 0.5 } ] })",
         "no problems"},
        {R"({ "name": "A", "tag": "Plyer" })",
         "scenes/Level.scene.json: /objects/0/tag: tag \"Plyer\" is not declared"},
        {R"({ "name": "A", "layer": 12 })", "/objects/0/layer: warning: layer 12 has no name"},
        {R"({ "name": "A", "components": [ { "type": "Rigidbody", "mass": 0 } ] })",
         "/objects/0/components/0/mass: expected a mass above"},
        {R"({ "name": "A", "components": [ { "type": "Rigidbody", "constraints": 1 } ] })",
         "/objects/0/components/0/constraints: expected a sum of the freeze flags"},
        {R"({ "name": "A", "children": [ { "name": "B", "components": [
            { "type": "BoxCollider", "size": [1, -1, 1] } ] } ] })",
         "/objects/0/children/0/components/0/size: expected a height of at least"},
        {R"({ "name": "A", "components": [ { "type": "SphereCollider", "radius": 0 } ] })",
         "/objects/0/components/0/radius: expected a radius above"},
        {R"({ "name": "A", "components": [ { "type": "CapsuleCollider", "bounciness": 2 } ] })",
         "/objects/0/components/0/bounciness: expected a bounciness from 0 to 1"},
        {R"({ "name": "A", "components": [ { "type": "MeshCollider" } ] })",
         "/objects/0/components/0: a MeshCollider takes its mesh from a MeshRenderer"},
        {R"({ "name": "A", "components": [ { "type": "Rigidbody" } ], "children": [ { "name": "B",
            "components": [ { "type": "MeshRenderer" }, { "type": "MeshCollider" } ] } ] })",
         "/objects/0/children/0/components/1: a MeshCollider cannot move with the dynamic body on \"A\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        std::string out = validate(c.objects);
        // Several expected texts stop just before a limit, as in "expected a mass above", so the
        // exact limit is not pinned here.
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
}

} // namespace
} // namespace engine::content_test
