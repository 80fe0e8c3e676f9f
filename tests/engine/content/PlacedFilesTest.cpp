/*
 * Checks scenes that put objects from other JSON files into their hierarchy through "file"
 * entries. Most tests start from the sound set of files made by writeLevels, and some then
 * overwrite a few of them with faulty ones. The content is next loaded, built or validated, and
 * the resulting objects or the text of the problems are compared. Files must be written before the
 * load or validation that is to see them.
 */
#include "engine/content/Validator.h"
#include "tests/engine/content/ContentTestSupport.h"

#include <sstream>

namespace engine::content_test {
namespace {

using PlacedFilesTest = ContentTest;

// A scene that places two level files under one container; the levels and the
// scene refer to each other by scene paths.
void writeLevels(const ContentDir& dir) {
    // The HUD comes first yet points at Goal, which stands in a file placed later, so its
    // reference can be resolved only once the placed files are built. The plain object "Between"
    // shows whether placed and inline children keep their order.
    dir.write("scenes/Game.scene.json", R"({ "objects": [
      { "name": "HUD", "components": [ { "type": "Recorder", "Target": "/Levels/Second/Goal" } ] },
      { "name": "Levels", "children": [
        { "file": "levels/First.level.json" },
        { "name": "Between" },
        { "file": "levels/Second.level.json" } ] } ] })");
    // "/HUD" does not exist inside this file: the path counts from the root of the scene that
    // places it. Number is 1 because the Recorder's default is 7, so the value must have come from
    // here.
    dir.write("levels/First.level.json", R"({ "object": { "name": "First",
      "components": [ { "type": "Recorder", "Number": 1, "Target": "/HUD",
                        "OnFire": [ { "target": "/HUD", "call": "Recorder.Ping" } ] } ],
      "children": [ { "name": "Start" } ] } })");
    // Places a further file itself, which makes Extra reachable only through two levels of
    // placing.
    dir.write("levels/Second.level.json", R"({ "object": { "name": "Second",
      "children": [ { "name": "Goal" }, { "file": "levels/Extra.level.json" } ] } })");
    dir.write("levels/Extra.level.json", R"({ "object": { "name": "Extra" } })");
}

std::vector<GameObject*> loadFile(World& world, const ContentDir& dir, const std::string& file,
                                  Diagnostics& diagnostics) {
    std::vector<GameObject*> roots;
    // The file name is relative to the temporary directory. As in the fixture's loadScene, roots
    // enter the world only when the load succeeded.
    if (SceneLoader().load(world, dir.path() / file, roots, diagnostics)) world.addLoaded(roots);
    return roots;
}

TEST_F(PlacedFilesTest, PlacedObjectsStandWhereTheirEntriesAre) {
    writeLevels(dir);
    std::vector<GameObject*> roots = loadFile(world(), dir, "scenes/Game.scene.json", diagnostics);
    // Stops the test here on a wrong count, since both roots are indexed below: 0 is the HUD and 1
    // is Levels.
    ASSERT_EQ(roots.size(), 2u) << allDiagnostics();
    EXPECT_TRUE(diagnostics.empty()) << allDiagnostics();
    GameObject* levels = roots[1];
    std::vector<std::string> order;
    for (GameObject* child : levels->children())
        order.push_back(child->name());
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Between", "Second"})) << "the entry order is kept";

    GameObject* first = world().find("/Levels/First");
    ASSERT_NE(first, nullptr);
    auto* rec = first->getComponent<Recorder>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Number, 1);
    EXPECT_EQ(rec->Target.get(), roots[0]) << "a placed file refers into the scene by scene paths";
    EXPECT_NE(world().find("/Levels/First/Start"), nullptr);
    EXPECT_NE(world().find("/Levels/Second/Extra"), nullptr) << "a placed file may place another";
    EXPECT_EQ(roots[0]->getComponent<Recorder>()->Target.get(), world().find("/Levels/Second/Goal"))
        << "the scene refers into a placed file";
    // Firing follows the event entry from the placed file to the HUD's Recorder, so exactly one
    // "Ping()" must appear there and not on First.
    rec->Fire();
    EXPECT_EQ(roots[0]->getComponent<Recorder>()->calls, (std::vector<std::string>{"Ping()"}));
}

TEST_F(PlacedFilesTest, ProblemsNameTheFileAndPlaceTheyAreIn) {
    writeLevels(dir);
    // Overwrites the good file from writeLevels, so it has to come after that call. It holds three
    // separate faults: a string for a number, a dangling target and an unknown operation.
    dir.write("levels/First.level.json", R"({ "object": { "name": "First",
      "components": [ { "type": "Recorder", "Number": "one", "Target": "/Nowhere",
                        "OnFire": [ { "target": "/HUD", "call": "Recorder.Explode" } ] } ] } })");
    // The position of each child is part of the expected text: 0 is missing, 1 leaves the content
    // folder, 2 places its own file, 3 is not a string, 4 has a surplus key, and 5 and 6 place the
    // two bad files written below. Entry 4 yields only a warning.
    dir.write("levels/Second.level.json", R"({ "object": { "name": "Second", "children": [
      { "file": "levels/Missing.level.json" }, { "file": "../outside.json" },
      { "file": "levels/Second.level.json" }, { "file": 3 }, { "file": "levels/Extra.level.json", "name": "X" },
      { "file": "levels/NotObject.level.json" }, { "file": "levels/Broken.level.json" } ] } })");
    // Well-formed JSON with a scene's top key "objects" instead of "object", whereas the next file
    // breaks off in the middle. The two must be told apart in the messages.
    dir.write("levels/NotObject.level.json", R"({ "objects": [] })");
    dir.write("levels/Broken.level.json", R"({ "object": )");
    std::vector<GameObject*> roots = loadFile(world(), dir, "scenes/Game.scene.json", diagnostics);
    EXPECT_TRUE(roots.empty()) << "a scene with errors does not load";
    std::string text = allDiagnostics();
    // All of these come from one load, so a fault must not hide the ones after it. The paths start
    // at the root of the placed file, not of the scene, and the texts are matched as parts,
    // leaving the rest of the wording free.
    for (const char* expected : {
             "levels/First.level.json: /object/components/0/Number: expected",
             "levels/First.level.json: /object/components/0/Target: dangling reference \"/Nowhere\"",
             "levels/First.level.json: /object/components/0/OnFire/0/call: unknown operation \"Explode\"",
             "levels/Second.level.json: /object/children/0/file: cannot read the placed file "
             "\"levels/Missing.level.json\"",
             "levels/Second.level.json: /object/children/1/file: the path \"../outside.json\" must be "
             "relative",
             "levels/Second.level.json: /object/children/2: the file \"levels/Second.level.json\" places "
             "itself",
             "levels/Second.level.json: /object/children/3/file: expected the path of an object file",
             "levels/Second.level.json: /object/children/4/name: warning: unknown key \"name\"",
             "levels/NotObject.level.json: /: expected a placed object file",
             "levels/Broken.level.json: /: malformed JSON",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(PlacedFilesTest, OnlyAScenePlacesFiles) {
    dir.write("levels/Extra.level.json", R"({ "object": { "name": "Extra" } })");
    dir.write("templates/Ball.template.json",
              R"({ "template": { "name": "Ball", "children": [ { "file": "levels/Extra.level.json" } ] } })");
    std::string error;
    auto t = engine.get<AssetCache>().load<Template>("templates/Ball.template.json", error);
    // Loading the template succeeds in spite of its file entry; the problem is reported only when
    // the template is built.
    ASSERT_NE(t, nullptr) << error;
    GameObject* root = t->buildDetached(world(), diagnostics);
    // The built object was never added to the world, so the test has to give it back itself. A
    // build that returned null leaves nothing to discard.
    if (root) world().discardDetached({root});
    EXPECT_TRUE(diagnostics.contains(
        "templates/Ball.template.json: /template/children/0: only a scene can place a file by reference"))
        << allDiagnostics();
}

TEST_F(PlacedFilesTest, ValidatorFollowsPlacedFiles) {
    writeLevels(dir);
    dir.write("build.json", R"({ "scenes": [ { "name": "Game", "file": "scenes/Game.scene.json" } ] })");
    // Declares no tags, which is what makes the tag "Nobody" an error in the second case below.
    dir.write("project.json", R"({ "tags": [], "layers": [] })");
    std::ostringstream clean;
    EXPECT_EQ(validateContent(engine, dir.path(), clean), 0) << clean.str();

    // What the builder finds, and what the checks of built objects find.
    struct Case {
        const char* extra;
        const char* expected;
    };
    // In the first case "/Levels" does exist, but Peer wants a Recorder and that object has none,
    // so the reference counts as dangling.
    for (
        const Case& c : {
            Case{
                R"({ "object": { "name": "Extra", "components": [ { "type": "Recorder", "Peer": "/Levels" } ] } })",
                "levels/Extra.level.json: /object/components/0/Peer: dangling reference \"/Levels\""},
            Case{R"({ "object": { "name": "Extra", "tag": "Nobody" } })",
                 "levels/Extra.level.json: /object/tag: tag \"Nobody\" is not declared"},
        }) {
        // Extra is reached from the scene through Second, so the fault lies two files deep. The
        // engine and folder stay the same between rounds, so each validation must pick up the
        // newly written content.
        dir.write("levels/Extra.level.json", c.extra);
        std::ostringstream out;
        EXPECT_EQ(validateContent(engine, dir.path(), out), 1) << out.str();
        EXPECT_NE(out.str().find(c.expected), std::string::npos) << c.expected << "\n" << out.str();
    }
}

} // namespace
} // namespace engine::content_test
