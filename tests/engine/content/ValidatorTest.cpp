/*
 * Writes small content folders to disk, runs validateContent over them and searches the text
 * report for the exact file, JSON path and message. The return value is the number of problems
 * found, so 0 stands for a good folder. Several tests begin with the same good content and then
 * overwrite or replace parts of it, so each reported problem has a known cause. The last test
 * installs a build list from such a folder and loads its scenes, showing how a content fault
 * surfaces at load time.
 */
#include "engine/content/Validator.h"
#include "engine/content/BuildList.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/content/ContentTestSupport.h"

#include <sstream>

namespace engine::content_test {
namespace {

using ValidatorTest = ContentTest;

// The references form a chain: Level names Ball, and Ball names Splash, which no scene names
// itself. The OnFire target "/Spawner" is the scene's own object, so it resolves. Call this first
// in a test, because a later write to one of these paths is meant to replace the good file.
void writeGoodContent(const ContentDir& dir) {
    dir.write("build.json", R"({ "scenes": [ { "name": "Menu", "file": "scenes/Menu.scene.json" },
                                            { "name": "Level", "file": "scenes/Level.scene.json" } ] })");
    dir.write("scenes/Menu.scene.json", R"({ "objects": [ { "name": "Title" } ] })");
    dir.write("scenes/Level.scene.json", R"({ "objects": [
      { "name": "Spawner", "components": [ { "type": "Recorder", "Spawn": "templates/Ball.template.json",
          "OnFire": [ { "target": "/Spawner", "call": "Recorder.Ping" } ] } ] } ] })");
    dir.write("templates/Ball.template.json", R"({ "template": { "name": "Ball", "components": [
      { "type": "Recorder", "Spawn": "templates/Splash.template.json" } ] } })");
    dir.write("templates/Splash.template.json", R"({ "template": { "name": "Splash" } })");
}

TEST_F(ValidatorTest, GoodContentHasNoProblems) {
    writeGoodContent(dir);
    std::ostringstream out;
    EXPECT_EQ(validateContent(engine, dir.path(), out), 0) << out.str();
    // Two templates are counted although the scenes name only Ball.
    EXPECT_NE(out.str().find("2 scene(s) and 2 template(s): no problems"), std::string::npos) << out.str();
    EXPECT_TRUE(world().roots().empty()) << "checking builds nothing into the world";
}

TEST_F(ValidatorTest, ListsEveryProblemAndCountsThem) {
    writeGoodContent(dir);
    // The object is called "Title", so the path "/Titel" matches nothing in the scene.
    dir.write("scenes/Menu.scene.json", R"({ "objects": [ { "name": "Title", "components": [
      { "type": "Recorder", "Target": "/Titel" } ] } ] })");
    // Reached only through another template.
    dir.write("templates/Splash.template.json", R"({ "template": { "name": "Splash", "components": [
      { "type": "Recorder", "OnFire": [ { "target": "/Splash", "call": "Recorder.Explode" } ] } ] } })");
    std::ostringstream out;
    // One problem comes from each overwritten file, so the check has to go on after the first one
    // it finds.
    EXPECT_EQ(validateContent(engine, dir.path(), out), 2) << out.str();
    std::string text = out.str();
    EXPECT_NE(
        text.find("scenes/Menu.scene.json: /objects/0/components/0/Target: dangling reference \"/Titel\""),
        std::string::npos)
        << text;
    // The target "/Splash" is the template's own root and resolves, so only the operation after
    // the dot in "Recorder.Explode" is reported.
    EXPECT_NE(
        text.find("templates/Splash.template.json: /template/components/0/OnFire/0/call: unknown operation "
                  "\"Explode\""),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("2 problem(s) (2 error(s), 0 warning(s))"), std::string::npos) << text;
}

TEST_F(ValidatorTest, BuildListProblems) {
    // Entry 0 is good and the other four break one rule each: 1 repeats a name in another letter
    // case, 2 has no name, 3 names a file that is not there and 4 climbs out of the folder.
    // Entries 0 to 2 share one scene file, which adds no problem to the count of 4.
    dir.write("build.json", R"({ "scenes": [ { "name": "Menu", "file": "scenes/Menu.scene.json" },
      { "name": "menu", "file": "scenes/Menu.scene.json" }, { "file": "scenes/Menu.scene.json" },
      { "name": "Gone", "file": "scenes/Gone.scene.json" }, { "name": "Out", "file": "../x.json" } ] })");
    dir.write("scenes/Menu.scene.json", R"({ "objects": [] })");
    std::ostringstream out;
    EXPECT_EQ(validateContent(engine, dir.path(), out), 4) << out.str();
    std::string text = out.str();
    for (const char* expected :
         {"build.json: /scenes/1/name: scene name \"menu\" is already used by /scenes/0",
          "build.json: /scenes/2: expected a scene name",
          "build.json: /scenes/3/file: scene file \"scenes/Gone",
          "build.json: /scenes/4/file: scene file \"../x.json\" must be a relative path"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    std::ostringstream missing;
    // A folder that does not exist is reported as one problem in the build list, at the JSON root
    // "/".
    EXPECT_EQ(validateContent(engine, dir.path() / "nowhere", missing), 1);
    EXPECT_NE(missing.str().find("build.json: /: cannot read the build list: file not found"),
              std::string::npos);
}

// A symbolic link inside the content folder may point elsewhere inside it, never out of it.
TEST_F(ValidatorTest, SymbolicLinksLeadingOutOfTheContentFolderAreRefused) {
    writeGoodContent(dir);
    ContentDir outside;
    outside.write("Secret.scene.json", R"({ "objects": [ { "name": "Secret" } ] })");
    outside.write("templates/Splash.template.json", R"({ "template": { "name": "Elsewhere" } })");
    namespace fs = std::filesystem;
    fs::create_symlink(outside.path() / "Secret.scene.json", dir.path() / "scenes/Secret.scene.json");
    // This link stays inside the folder and leads to Level, whose Spawner brings in the Ball
    // template asked about below.
    fs::create_symlink(dir.path() / "scenes/Level.scene.json", dir.path() / "scenes/Again.scene.json");
    // The real folder has to go first, since a link cannot be created under a name that is taken.
    fs::remove_all(dir.path() / "templates");
    // Here the link is a parent folder, not the file itself. The outside folder holds no Ball
    // template, yet the report must speak of leading out, not of a missing file.
    fs::create_directory_symlink(outside.path() / "templates", dir.path() / "templates");
    dir.write("build.json", R"({ "scenes": [ { "name": "Secret", "file": "scenes/Secret.scene.json" },
      { "name": "Again", "file": "scenes/Again.scene.json" } ] })");
    std::ostringstream out;
    validateContent(engine, dir.path(), out);
    std::string text = out.str();
    for (const char* expected :
         {"build.json: /scenes/0/file: scene file \"scenes/Secret.scene.json\" leads out of the content "
          "directory through a symbolic link",
          "asset \"templates/Ball.template.json\" leads out of the content directory through a symbolic "
          "link"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Again.scene.json\" leads out"), std::string::npos) << text;
}

TEST_F(ValidatorTest, InstalledBuildListLoadsScenesAndFailsCleanly) {
    writeGoodContent(dir);
    dir.write("scenes/Menu.scene.json",
              R"({ "objects": [ { "name": "Title", "components": [ { "type": "Nope" } ] } ] })");
    Diagnostics found;
    // Installing succeeds although Menu holds an unknown component type; that fault appears only
    // when the scene is loaded.
    ASSERT_TRUE(BuildList::install(engine, dir.path(), found)) << found.all().size();
    SceneManager& scenes = world().scenes();
    ASSERT_EQ(scenes.sceneCount(), 2u);
    // The lookup ignores letter case and gives the position in the build list, counted from 0.
    EXPECT_EQ(scenes.indexOf("level"), 1);

    std::string error;
    EXPECT_FALSE(scenes.loadScene("Menu", &error));
    EXPECT_NE(error.find("unknown component type \"Nope\""), std::string::npos) << error;
    EXPECT_TRUE(logHas("scenes/Menu.scene.json: /objects/0/components/0/type: unknown component type"));
    EXPECT_TRUE(world().roots().empty());

    // The failed load of Menu must not keep the next scene from loading.
    EXPECT_TRUE(scenes.loadScene("Level", &error)) << error;
    GameObject* spawner = world().findByPath("/Spawner");
    ASSERT_NE(spawner, nullptr);
    auto ball = spawner->getComponent<Recorder>()->Spawn;
    ASSERT_NE(ball, nullptr);
    GameObject* copy = ball->instantiate(world());
    ASSERT_NE(copy, nullptr);
    // The copy's reference is the very asset the cache holds for that path, so the chain from
    // Level through Ball to Splash ends in one shared template.
    EXPECT_EQ(copy->getComponent<Recorder>()->Spawn,
              engine.get<AssetCache>().find("templates/Splash.template.json"));
}

} // namespace
} // namespace engine::content_test
