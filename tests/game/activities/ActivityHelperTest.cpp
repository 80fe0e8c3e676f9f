/*
 * Drives four small gameplay components frame by frame: a countdown that writes to a label, a
 * counter of finished tasks, a starter of animation states and a mute switch for music kept
 * between scenes. The tests build objects in an engine's world, set public fields, step the world
 * at 60 frames a second and compare what changed. Event listeners write to captured locals, so
 * timing is judged by how many frames ran before a local changed. Types are registered before any
 * object is created.
 */
#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/activities/ActivityTypes.h"
#include "game/activities/audioControl.h"
#include "game/activities/extraTask.h"
#include "game/activities/overAnim.h"
#include "game/activities/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

struct Helpers : ::testing::Test {
    Engine engine;
    // Members initialise in declaration order, so engine has to stay above this reference into it.
    World& world = engine.world();
    void SetUp() override {
        engine.log().setEcho(false);
        registerEngineAssets(engine.get<AssetCache>());
        registerActivityTypes(engine.types());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(1.0f / 60);
    }
};

TEST_F(Helpers, CountdownTexts) {
    // The end comes one second after the last text: 3 shows 00:03 at once, 00:00 after 3 s and
    // ends after 4 s. A fraction rounds up, so 59.6 begins as 01:00, has 0.6 s left after 59 s and
    // ends after 60 s. A negative time shows no text and never ends.
    struct Case {
        float time;
        std::vector<std::string> texts;
        float endsAfter; // seconds after the start; negative: never
    } cases[] = {
        {3, {"00:03", "00:02", "00:01", "00:00"}, 4},
        {0, {"00:00"}, 1},
        {59.6f, {"01:00", "00:59", "00:58"}, 60}, // the last text shows 0.6 s left
        {75, {"01:15", "01:14"}, 76},
        {-1, {""}, -1},
    };
    for (const Case& c : cases) {
        Engine e;
        e.log().setEcho(false);
        registerActivityTypes(e.types());
        World& w = e.world();
        auto* label = w.createObject("Label")->addComponent<Text>();
        auto* countdown = w.createObject("Timer")->addComponent<timer>();
        countdown->timerText = Ref<Text>(label);
        countdown->Time = c.time;
        float endedAt = -1, elapsed = 0;
        // The listener runs inside step, before elapsed is advanced, so endedAt can be a frame
        // early; the 1.5-frame tolerance below absorbs that.
        countdown->OnTimerEnd.addListener([&] { endedAt = elapsed; });
        countdown->StartTime();
        // Read before any frame runs: StartTime itself has to write the first text.
        std::vector<std::string> seen{label->text};
        // Runs one second past the expected end, 300 frames for Time 3, or 180 frames where no end
        // may come.
        int frames = static_cast<int>((c.endsAfter < 0 ? 3 : c.endsAfter + 1) * 60);
        for (int i = 0; i < frames; ++i) {
            w.step(1.0f / 60);
            elapsed += 1.0f / 60;
            if (label->text != seen.back()) seen.push_back(label->text);
        }
        // Compares only the leading texts, so 75 needs two entries. A sequence that came out too
        // short is not padded and fails.
        seen.resize(std::min(seen.size(), c.texts.size()));
        EXPECT_EQ(c.texts, seen) << "Time " << c.time;
        if (c.endsAfter < 0)
            EXPECT_EQ(-1, endedAt) << "Time " << c.time;
        else
            EXPECT_NEAR(c.endsAfter, endedAt, 1.5f / 60) << "Time " << c.time;
        if (c.time == 3) {
            EXPECT_EQ("00:00", label->text); // left showing
        }
    }
}

TEST_F(Helpers, CountdownStopsWithItsObjectWithoutFiring) {
    GameObject* o = world.createObject("Timer");
    auto* countdown = o->addComponent<timer>();
    countdown->Time = 1;
    int fired = 0;
    countdown->OnTimerEnd.addListener([&] { ++fired; });
    countdown->StartTime();
    countdown->StartTime(); // a second, independent countdown
    frames(30);
    // Time 1 needs 2 s to end, and this is half a second in; the 200 frames after it would be
    // ample for both countdowns.
    o->setActive(false);
    frames(200);
    EXPECT_EQ(0, fired);
    // Reactivating resumes nothing: 130 frames, about 2.17 s, let just the two new countdowns
    // fire. A revived old one would push the count past 2.
    o->setActive(true);
    countdown->StartTime();
    countdown->StartTime();
    frames(130);
    EXPECT_EQ(2, fired);
}

TEST_F(Helpers, TaskCounterFiresTheFrameAfterTheLastTaskAndReArms) {
    auto* tasks = world.createObject("Tasks")->addComponent<extraTask>();
    tasks->numberOfTasks = 2;
    int fired = 0;
    tasks->onComplete.addListener([&] { ++fired; });
    frames(1);
    // Firing leaves the counter at 1, so from 2 the first call fires nothing, and each later call
    // brings it to 0 and fires one frame on. The five extra frames show that it fires once per
    // call.
    struct Step {
        int firedAtOnce, firedNextFrame;
    } steps[] = {{0, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (const Step& s : steps) {
        tasks->taskDone();
        EXPECT_EQ(s.firedAtOnce, fired);
        frames(1);
        EXPECT_EQ(s.firedNextFrame, fired);
        frames(5);
        EXPECT_EQ(s.firedNextFrame, fired);
    }
}

TEST_F(Helpers, TaskCounterAtZeroFiresInItsFirstFrame) {
    auto* tasks = world.createObject("Tasks")->addComponent<extraTask>();
    tasks->numberOfTasks = 0;
    int fired = 0;
    tasks->onComplete.addListener([&] { ++fired; });
    frames(3);
    EXPECT_EQ(1, fired);
    EXPECT_EQ(1, tasks->numberOfTasks);
}

TEST_F(Helpers, AnimationStarterPlaysItsStateAndOnRequest) {
    // States of a shipped figure's clips; the starter names them only.
    engine.get<AssetCache>().setRoot(GAME_CONTENT_DIR);
    Diagnostics d;
    auto controller =
        AnimatorController::parse(nlohmann::json::parse(R"({"clips": ["models/cast/daughter.glb"],
        "layers": [{"name": "Base", "states": [{"name": "Stand", "clip": "Idle"}, {"name": "Open", "clip": "Wave"},
                                               {"name": "Close", "clip": "Clap"}]}]})"),
                                  "door.controller.json", engine.get<AssetCache>(), engine.types(), d);
    ASSERT_TRUE(controller) << (d.all().empty() ? "" : d.all()[0].text());
    GameObject* o = world.createObject("Door");
    // Kept inactive until the controller and nameAnim are set, so the starter finds both when it
    // begins.
    o->setActive(false);
    auto* anim = o->addComponent<Animator>();
    anim->controller = controller;
    auto* starter = o->addComponent<overAnim>();
    starter->nameAnim = "Open";
    o->setActive(true);
    frames(1);
    EXPECT_EQ("Open", anim->currentStateName());
    // Checked without a frame in between: the request has to take effect at once.
    starter->playAnim("Close");
    EXPECT_EQ("Close", anim->currentStateName());
}

TEST_F(Helpers, KeptMusicIsMutedFromTheFourthSceneOn) {
    SceneManager& scenes = world.scenes();
    // The order of adding matters: GamePlay is the fourth scene and the first that mutes. The
    // loaders create nothing and just report success.
    for (const char* name : {"Splash", "MainMenu", "LevelSelection", "GamePlay", "Extra"})
        scenes.addScene(name, [](World&, std::vector<GameObject*>&, std::string&) { return true; });
    ASSERT_TRUE(scenes.loadScene("Splash"));
    frames(1);
    GameObject* music = world.createObject("Music");
    auto* source = music->addComponent<AudioSource>();
    music->addComponent<audioControl>();
    frames(1);
    struct Step {
        const char* scene;
        bool muted;
    } steps[] = {{"MainMenu", false},
                 {"LevelSelection", false},
                 {"GamePlay", true},
                 {"Extra", true},
                 {"MainMenu", false}};
    for (const Step& s : steps) {
        ASSERT_TRUE(scenes.loadScene(s.scene));
        frames(2);
        // Without being kept, the object would go with its old scene and source would dangle,
        // hence an assertion that stops the test.
        ASSERT_TRUE(music->keptAcrossLoads());
        EXPECT_EQ(s.muted, source->mute) << s.scene;
    }
}

} // namespace
