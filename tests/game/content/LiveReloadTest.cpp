/*
 * Plays the game headless from a temporary copy of its content, edits a level file in that copy,
 * and checks what live reloading does to the running world. The fixture starts the loop in its
 * constructor. Each test then lets the game run, notes object pointers and stored values, rewrites
 * the level with read and write, and calls check to drive the reload to its end. One test expects
 * a valid edit to replace the level while player position and saved values survive. The other
 * expects a broken edit to change nothing and to be explained on the panel.
 */
#include "engine/app/FrameLoop.h"
#include "engine/app/LiveLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameTypes.h"
#include "game/core/Keys.h"
#include "game/levels/Activity.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// The shipped game played headless from a copy of its content, the way `game --watch`
// plays it, while the test edits the copy's files.
class LiveReloadTest : public ::testing::Test {
protected:
    // The outcome of start is kept in `started` because ASSERT macros cannot be used in a
    // constructor; each test asserts it first, before touching the world.
    LiveReloadTest() {
        fs::copy(GAME_CONTENT_DIR, content.path() / "content", fs::copy_options::recursive);
        FrameLoopOptions o;
        o.contentDir = content.path() / "content";
        o.dataDir = data.path();
        o.fresh = true;
        o.scene = "GamePlay";
        o.echoLog = false;
        o.registerTypes = game::registerGameTypes;
        o.keptOnReload = {"Player"};
        loop = std::make_unique<FrameLoop>(o);
        std::string error;
        started = loop->start(error);
        EXPECT_TRUE(started) << error;
    }
    World& world() { return loop->engine().world(); }
    KeyValueStore& store() { return *loop->engine().find<KeyValueStore>(); }
    std::string read(const std::string& file) {
        std::ifstream in(content.path() / "content" / file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the whole text has been handed
    // to the file before check looks for changes.
    void write(const std::string& file, const std::string& text) {
        std::ofstream(content.path() / "content" / file, std::ios::binary) << text;
    }
    // Asks for the check directly instead of waiting for a change to be noticed, then runs frames
    // until reloading ends. The limit of 600 turns a reload that never finishes into a failure
    // instead of a hang.
    void check() {
        loop->live().checkNow();
        loop->frame();
        for (int i = 0; i < 600 && loop->live().reloading(); ++i)
            loop->frame();
        ASSERT_FALSE(loop->live().reloading());
        loop->run(2);
    }
    game::Activity* tidyUp() {
        GameObject* level = world().findByPath("/Levels/Tidy Up");
        return level ? level->getComponent<game::Activity>() : nullptr;
    }

    // Declared before `loop` so that they are destroyed after it: the loop holds paths into both
    // directories.
    test_support::TempDir content, data;
    std::unique_ptr<FrameLoop> loop;
    bool started = false;
};

TEST_F(LiveReloadTest, TheLevelFileInPlayIsReloadedWithTheMotherWhereSheStoodAndTheProgressKept) {
    ASSERT_TRUE(started);
    loop->run(120);
    ASSERT_NE(tidyUp(), nullptr);
    ASSERT_EQ(tidyUp()->Cash, 100);
    GameObject* player = world().findByPath("/Player");
    ASSERT_NE(player, nullptr);
    // Moves the player well beyond the 0.05 tolerance used below, so a player put back at its
    // starting place would fail the test.
    player->transform().setPosition(player->transform().position() + Vec3{1.5f, 0, -1});
    loop->run(30);
    const Vec3 stood = player->transform().position();
    store().setInt("LiveReloadTest", 7);
    const int32_t level = store().getInt(game::Keys::Activity);
    GameObject* oldLevel = world().findByPath("/Levels/Tidy Up");

    std::string text = read("levels/TidyUp.level.json");
    size_t at = text.find("\"Cash\": 100,");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 12 characters long, which is the length replaced here.
    text.replace(at, 12, "\"Cash\": 150,");
    write("levels/TidyUp.level.json", text);
    check();

    ASSERT_FALSE(loop->live().panel().visible()) << loop->live().panel().lines().at(1);
    EXPECT_EQ(loop->live().reloads(), 1);
    ASSERT_NE(tidyUp(), nullptr);
    EXPECT_EQ(tidyUp()->Cash, 150);
    // The old pointer is only compared, not followed, since a reload that worked has replaced that
    // object.
    EXPECT_NE(world().findByPath("/Levels/Tidy Up"), oldLevel);
    EXPECT_TRUE(world().findByPath("/Levels/Tidy Up")->activeInHierarchy()) << "the level in play is another";
    player = world().findByPath("/Player");
    ASSERT_NE(player, nullptr);
    Vec3 now = player->transform().position();
    EXPECT_NEAR(now.x, stood.x, 0.05f);
    EXPECT_NEAR(now.z, stood.z, 0.05f);
    EXPECT_EQ(store().getInt("LiveReloadTest"), 7);
    EXPECT_EQ(store().getInt(game::Keys::Activity), level);
}

TEST_F(LiveReloadTest, ABrokenLevelFileLeavesTheGameAsItWasAndNamesTheProblem) {
    ASSERT_TRUE(started);
    loop->run(60);
    GameObject* oldLevel = world().findByPath("/Levels/Tidy Up");
    std::string text = read("levels/TidyUp.level.json");
    size_t at = text.find("\"type\": \"Activity\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 18, "\"type\": \"Activty\"");
    write("levels/TidyUp.level.json", text);
    check();

    EXPECT_EQ(loop->live().reloads(), 0);
    // The same pointer as before shows the level was not even rebuilt from the old content.
    EXPECT_EQ(world().findByPath("/Levels/Tidy Up"), oldLevel);
    ASSERT_TRUE(loop->live().panel().visible());
    std::string shown;
    for (const std::string& line : loop->live().panel().lines())
        shown += line + "\n";
    EXPECT_NE(shown.find("levels/TidyUp.level.json  /object/components/0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("hint: did you mean \"Activity\"?"), std::string::npos) << shown;
}

} // namespace
