#include "tests/engine/content/ContentTestSupport.h"

#include "engine/content/BuildList.h"
#include "engine/core/SceneManager.h"

#include <chrono>
#include <set>
#include <thread>

namespace engine::content_test {
namespace {

// A scene of `groups` roots with 50 children each, every child counting up a
// neighbour through an event list.
std::string largeScene(int groups) {
    std::string s = R"({ "objects": [)";
    for (int g = 0; g < groups; ++g) {
        s += g ? "," : "";
        s += R"({ "name": "Group )" + std::to_string(g) + R"(", "children": [)";
        for (int k = 0; k < 50; ++k) {
            s += k ? "," : "";
            s += R"({ "name": "Item )" + std::to_string(k) + R"(", "components": [ { "type": "Counter",
                 "OnReached": [ { "target": "/Group )" +
                 std::to_string(g) + "/Item " + std::to_string((k + 1) % 50) +
                 R"(", "call": "Counter.Add", "arg": 1 } ] } ] })";
        }
        s += "] }";
    }
    return s + "] }";
}

struct Budget {
    const char* name;
    size_t objectsPerFrame; // 0: by time
    double seconds;
};

class SceneLoadProgressTest : public ContentTest, public ::testing::WithParamInterface<Budget> {};

TEST_P(SceneLoadProgressTest, ProgressRisesOverSeveralFramesBeforeTheSwitch) {
    dir.write("build.json", R"({ "scenes": [ { "name": "Big", "file": "big.scene.json" } ] })");
    dir.write("big.scene.json", largeScene(40));
    ASSERT_TRUE(BuildList::install(engine, dir.path(), diagnostics)) << allDiagnostics();
    SceneManager& scenes = world().scenes();
    scenes.setObjectsPerFrame(GetParam().objectsPerFrame);
    scenes.setFrameBudget(GetParam().seconds);

    auto op = scenes.loadSceneAsync("Big");
    std::vector<float> seen;
    // The file is read and parsed off the main thread, so the frames before the
    // build starts can be any number: wait for it by the clock, not by a count.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!op->isDone() && !op->failed() && std::chrono::steady_clock::now() < giveUp) {
        scenes.advance();
        std::this_thread::yield();
        if (!op->isDone()) {
            seen.push_back(op->progress());
            // Nothing of the new scene is in the world before the switch.
            EXPECT_TRUE(world().roots().empty());
        }
    }
    ASSERT_TRUE(op->isDone()) << op->error();
    EXPECT_EQ(world().roots().size(), 40u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    std::set<float> distinct(seen.begin(), seen.end());
    EXPECT_GE(distinct.size(), 3u);
    size_t belowEnd = std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 0.9f; });
    EXPECT_GE(belowEnd, 2u) << "the build was not spread over frames";

    // The event calls were resolved across the whole file.
    GameObject* item = world().findByPath("/Group 3/Item 0");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getComponent<Counter>()->OnReached.persistent().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Budgets, SceneLoadProgressTest,
                         ::testing::Values(Budget{"ByObjects", 200, 0}, Budget{"ByTime", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A load still running when its scene manager gives up leaves nothing behind.
TEST_F(ContentTest, CancelledLoadLeavesNothingBehind) {
    dir.write("build.json", R"({ "scenes": [ { "name": "Big", "file": "big.scene.json" } ] })");
    dir.write("big.scene.json", largeScene(10));
    ASSERT_TRUE(BuildList::install(engine, dir.path(), diagnostics));
    SceneManager& scenes = world().scenes();
    scenes.setObjectsPerFrame(20);
    auto op = scenes.loadSceneAsync("Big");
    for (int i = 0; i < 5; ++i)
        scenes.advance();
    scenes.cancelPending();
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(world().roots().empty());
}

} // namespace
} // namespace engine::content_test
