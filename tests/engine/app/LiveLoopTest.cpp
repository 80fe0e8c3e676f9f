/*
 * Checks that files saved while a game runs are taken into the running world, and that broken ones
 * are held back. Each test starts a FrameLoop on scratch content, rewrites a file, asks the live
 * loop to look at once and plays frames until the reload is over. The outcome is read from the
 * reload count, the problem panel and the world itself. Objects are replaced by a reload, so the
 * tests look them up again by name or path and keep old pointers only to compare them.
 */
#include "engine/app/LiveLoop.h"

#include "AppTestSupport.h"
#include "engine/animation/ModelAsset.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/SceneManager.h"
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using app_test::ScratchDir;

// A scene that places a level file, with a walker tagged Player and a probe in the level.
const char* const SceneFile = R"({ "objects": [
  { "name": "Camera", "transform": { "position": [0, 2, -6] }, "components": [ { "type": "Camera" } ] },
  { "name": "Walker", "tag": "Player", "components": [ { "type": "AxisWalker", "Speed": 2 } ] },
  { "name": "Levels", "children": [ { "file": "levels/one.level.json" } ] } ] })";

// The text of total goes into the JSON as it stands: 7 gives a number, while a quoted word gives a
// string that the integer field Total must refuse.
std::string levelFile(const std::string& total) {
    return R"({ "object": { "name": "One", "transform": { "position": [0, 0, 0] }, "children": [
      { "name": "Sign", "components": [ { "type": "ScriptProbe", "Total": )" +
           total + R"( } ] } ] } })";
}

// Starts the scene above in a loop before each test. The directories are declared before the loop,
// so the loop is destroyed first, while its files are still there.
class LiveLoopTest : public ::testing::Test {
protected:
    LiveLoopTest() {
        content.write("build.json",
                      R"({ "scenes": [ { "name": "Play", "file": "scenes/play.scene.json" } ] })");
        content.write("project.json", R"({ "tags": ["Player"] })");
        content.write("scenes/play.scene.json", SceneFile);
        content.write("levels/one.level.json", levelFile("1"));
        FrameLoopOptions options = app_test::sampleOptions(content, data);
        // This is a tag, not an object name; the scene gives it to Walker, whose position is then
        // carried over a reload.
        options.keptOnReload = {"Player"};
        loop = std::make_unique<FrameLoop>(options);
        std::string error;
        // Fatal assertions cannot be used in a constructor, so the result is stored and each test
        // asserts it before touching the world.
        started = loop->start(error);
        EXPECT_TRUE(started) << error;
    }

    World& world() { return loop->engine().world(); }
    // Searches on each call, because a reload builds a new Sign, and gives null when the object or
    // its probe is absent.
    app_test::ScriptProbe* sign() {
        GameObject* o = world().find("/Levels/One/Sign");
        return o ? o->getComponent<app_test::ScriptProbe>() : nullptr;
    }
    // Looks at the folder and plays until the check is over (a reload takes a few frames).
    void check() {
        // The request comes before the frame, which gives the loop its chance to act on it. At
        // most 200 more frames follow, so a reload that hangs fails the test instead of stopping
        // it for good.
        loop->live().checkNow();
        loop->frame();
        for (int i = 0; i < 200 && loop->live().reloading(); ++i)
            loop->frame();
        // A fatal failure here leaves only this helper; the calling test goes on to its own
        // checks.
        ASSERT_FALSE(loop->live().reloading()) << "the reload did not finish";
    }
    // The player walked away from where the scene places her, and some progress stored.
    void playABit() {
        loop->run(3);
        // No axis is held, so AxisWalker adds nothing and the position stays at exactly 3, 0, 2
        // until the reload.
        world().find("Walker")->transform().setPosition({3, 0, 2});
        loop->engine().find<KeyValueStore>()->setInt("Cash", 42);
        loop->run(2);
    }
    std::string panelText() {
        std::string text;
        for (const std::string& line : loop->live().panel().lines())
            text += line + "\n";
        return text;
    }

    ScratchDir content, data;
    std::unique_ptr<FrameLoop> loop;
    bool started = false;
};

TEST_F(LiveLoopTest, ASavedLevelFileIsReloadedInPlaceKeepingThePlayerAndTheStore) {
    ASSERT_TRUE(started);
    playABit();
    ASSERT_NE(sign(), nullptr);
    EXPECT_EQ(sign()->Total, 1);
    // Kept only to be compared; after the reload it must not be dereferenced.
    GameObject* oldSign = world().find("/Levels/One/Sign");

    content.write("levels/one.level.json", levelFile("7"));
    check();

    EXPECT_EQ(loop->live().reloads(), 1);
    EXPECT_TRUE(loop->live().problems().empty());
    EXPECT_FALSE(loop->live().panel().visible());
    ASSERT_NE(sign(), nullptr);
    EXPECT_EQ(sign()->Total, 7) << "the level was not rebuilt from the saved file";
    EXPECT_NE(world().find("/Levels/One/Sign"), oldSign);
    // Two tagged objects would mean that the old Walker was left behind beside the new one.
    EXPECT_EQ(world().findAllWithTag("Player").size(), 1u) << "the old scene is still there";
    // The scene file gives Walker no transform, so these numbers can only come from the position
    // held before the reload.
    Vec3 at = world().find("Walker")->transform().position();
    EXPECT_NEAR(at.x, 3, 1e-4);
    EXPECT_NEAR(at.z, 2, 1e-4);
    EXPECT_EQ(loop->engine().find<KeyValueStore>()->getInt("Cash"), 42);
    EXPECT_EQ(world().scenes().activeScene().name, "Play");
    bool reported = false;
    // The level file was saved, yet the log names the scene: the scene that places the level is
    // what gets reloaded.
    for (const LogLine& line : loop->engine().log().lines())
        reported = reported || line.text.starts_with("reloaded scenes/play.scene.json over ");
    EXPECT_TRUE(reported) << "the reload and its timing are not in the log";
}

TEST_F(LiveLoopTest, ASavedSceneFileIsReloadedAndNothingHappensWithoutAChange) {
    ASSERT_TRUE(started);
    playABit();
    // Nothing has been written since the start, so this look must find no change.
    check();
    EXPECT_EQ(loop->live().reloads(), 0) << "nothing changed, nothing to reload";

    std::string scene = SceneFile;
    // The 10 is the length of the text being replaced, quotes included; it must change along with
    // the search text.
    scene.replace(scene.find("\"Speed\": 2"), 10, "\"Speed\": 5");
    content.write("scenes/play.scene.json", scene);
    check();
    EXPECT_EQ(loop->live().reloads(), 1);
    // The position is kept but Speed comes from the file, so a tagged object still takes over
    // edited component values.
    EXPECT_FLOAT_EQ(world().find("Walker")->getComponent<app_test::AxisWalker>()->Speed, 5);
    EXPECT_NEAR(world().find("Walker")->transform().position().x, 3, 1e-4);
}

// Each broken save leaves the world as it was and shows where the problem is; the next
// good save reloads and clears the panel.
TEST_F(LiveLoopTest, ABrokenFileReloadsNothingAndShowsItsProblemUntilFixed) {
    ASSERT_TRUE(started);
    struct Case {
        const char* file;
        std::string text;
        std::vector<std::string> shown; // on the panel
    };
    std::string unknownType = SceneFile;
    unknownType.replace(unknownType.find("\"AxisWalker\""), 12, "\"AxisWalkr\"");
    // The cases break a file in different ways: JSON cut short, a value of the wrong type, an
    // unknown component type and a project setting of the wrong shape. Paths count from zero, so
    // /objects/1/components/0 is the first component of Walker, the second object in the scene.
    const Case cases[] = {
        {"levels/one.level.json", "{ \"object\": { \"name\": \"One\", ", {"levels/one.level.json"}},
        {"levels/one.level.json",
         levelFile("\"many\""),
         {"levels/one.level.json", "/object/children/0/components/0"}},
        {"scenes/play.scene.json",
         unknownType,
         {"scenes/play.scene.json", "/objects/1/components/0", "hint: did you mean \"AxisWalker\"?"}},
        {"project.json", "{ \"tags\": 3 }", {"project.json"}},
    };
    playABit();
    GameObject* before = world().find("/Levels/One/Sign");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (": " + c.text));
        // Picks the text the file had before it was broken, so that each case ends with the
        // content it began with.
        std::string good = c.file == std::string("levels/one.level.json") ? levelFile("1")
                           : c.file == std::string("project.json")        ? R"({ "tags": ["Player"] })"
                                                                          : std::string(SceneFile);
        int reloads = loop->live().reloads();
        content.write(c.file, c.text);
        check();
        EXPECT_EQ(loop->live().reloads(), reloads);
        EXPECT_FALSE(loop->live().problems().empty());
        ASSERT_TRUE(loop->live().panel().visible());
        std::string text = panelText();
        for (const std::string& s : c.shown)
            EXPECT_NE(text.find(s), std::string::npos) << "missing \"" << s << "\" in:\n" << text;
        // The same pointer as before shows that Sign was never rebuilt, not merely rebuilt with
        // equal values.
        EXPECT_EQ(world().find("/Levels/One/Sign"), before) << "the world was changed";
        EXPECT_EQ(sign()->Total, 1);
        // Frames without a new look at the files must not make the panel go away.
        loop->run(3);
        EXPECT_TRUE(loop->live().panel().visible()) << "the problem must stay until a save fixes it";

        content.write(c.file, good);
        check();
        EXPECT_FALSE(loop->live().panel().visible()) << panelText();
        // The file now reads as it did at the start, yet the save still counts as one reload.
        EXPECT_EQ(loop->live().reloads(), reloads + 1);
        // The next case starts from the reloaded world.
        before = world().find("/Levels/One/Sign");
    }
}

// Two objects show one model file; a new model saved under its name reaches both, and a
// broken one reaches neither.
TEST(LiveLoopModelTest, ASavedModelReachesEveryInstanceAndABrokenOneNone) {
    ScratchDir content, data;
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(GAME_CONTENT_DIR) / "models/props";
    content.write("build.json",
                  R"({ "scenes": [ { "name": "Shelf", "file": "scenes/shelf.scene.json" } ] })");
    content.write("scenes/shelf.scene.json", R"({ "objects": [
      { "name": "A", "components": [ { "type": "ModelInstance", "model": "models/thing.glb" } ] },
      { "name": "B", "components": [ { "type": "ModelInstance", "model": "models/thing.glb" } ] } ] })");
    fs::create_directories(content.path() / "models");
    fs::copy_file(shipped / "ball.glb", content.path() / "models/thing.glb");
    FrameLoop loop(app_test::sampleOptions(content, data));
    std::string error;
    ASSERT_TRUE(loop.start(error)) << error;
    loop.run(2);
    // The reference stays in use across the reloads; the objects in the world change, not the
    // world.
    World& world = loop.engine().world();
    // Looks the object up on each call, as a reload may have replaced it.
    auto model = [&](const char* name) { return world.find(name)->getComponent<ModelInstance>()->model; };
    // Holding this pointer keeps the first model alive, so its address cannot be reused and the
    // later comparison with books is sound.
    std::shared_ptr<ModelAsset> ball = model("A");
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(model("B"), ball);

    auto check = [&] {
        loop.live().checkNow();
        loop.frame();
        for (int i = 0; i < 200 && loop.live().reloading(); ++i)
            loop.frame();
    };
    fs::copy_file(shipped / "books.glb", content.path() / "models/thing.glb",
                  fs::copy_options::overwrite_existing);
    check();
    // On failure the message shows the panel's second line, which names the file at fault.
    ASSERT_EQ(loop.live().reloads(), 1)
        << (loop.live().panel().visible() ? loop.live().panel().lines()[1] : "");
    std::shared_ptr<ModelAsset> books = model("A");
    ASSERT_NE(books, nullptr);
    EXPECT_NE(books, ball);
    EXPECT_EQ(model("B"), books);

    content.write("models/thing.glb", "not a model");
    check();
    EXPECT_EQ(loop.live().reloads(), 1);
    ASSERT_TRUE(loop.live().panel().visible());
    EXPECT_EQ(loop.live().panel().lines()[1], "models/thing.glb");
    EXPECT_EQ(model("A"), books);
    EXPECT_EQ(loop.engine().get<AssetCache>().find("models/thing.glb"), books)
        << "the model in use must stay cached for whoever loads it next";

    // Another file saved while the model is still broken: the model's problem stays.
    content.write("scenes/shelf.scene.json", R"({ "objects": [
      { "name": "A", "components": [ { "type": "ModelInstance", "model": "models/thing.glb" } ] },
      { "name": "B", "components": [ { "type": "ModelInstance", "model": "models/thing.glb" } ] },
      { "name": "C" } ] })");
    check();
    // The scene file is good, but its reload waits as long as the model is broken, so the count
    // stays at 1 and C does not appear.
    EXPECT_EQ(loop.live().reloads(), 1);
    ASSERT_TRUE(loop.live().panel().visible()) << "a save of another file cleared a problem still there";
    EXPECT_EQ(loop.live().panel().lines()[1], "models/thing.glb");
    EXPECT_EQ(world.find("C"), nullptr);

    fs::copy_file(shipped / "ball.glb", content.path() / "models/thing.glb",
                  fs::copy_options::overwrite_existing);
    check();
    // One reload brings in both the mended model and the waiting scene, so the count goes from 1
    // to 2 and not to 3.
    EXPECT_EQ(loop.live().reloads(), 2);
    EXPECT_FALSE(loop.live().panel().visible());
    EXPECT_NE(world.find("C"), nullptr) << "the scene saved meanwhile is in play once everything is clean";
}

} // namespace
} // namespace engine
