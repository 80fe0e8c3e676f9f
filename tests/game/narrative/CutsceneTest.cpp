/*
 * Tests cutscene playback from the call that starts a timeline to the state the scene is left in.
 * The fixture builds a director, a library of generated timelines, a skip button, subtitles and
 * letterbox bars. Playing an entry switches the cutscene root on through the timeline's activation
 * track, and the root's start and end events drive the bars. Tests start a cutscene through the
 * manager or a controller, advance the world by frames or to a given time, and then check the HUD,
 * the bars and the director. Timings assume 60 frames a second.
 */
#include "engine/core/Transform.h"
#include "engine/reflect/Binder.h"
#include "engine/reflect/DataValue.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineTrackKinds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/levels/Activity.h"
#include "game/levels/ActivityManager.h"
#include "game/narrative/LetterboxBars.h"
#include "game/narrative/TimelineController.h"
#include "game/narrative/TimelineEvents.h"
#include "game/narrative/TimelineManager.h"
#include "tests/game/core/GameSceneFixture.h"

#include <string>

namespace gametest {
namespace {

using engine::GameObject;

// The calls bound here take no references.
struct NoArguments : engine::ArgumentResolver {
    // Each resolver method fails with a message, so a binding that wrongly asked for a reference
    // would be refused and the test would print why.
    GameObject* object(std::string_view, std::string& problem) override {
        problem = "no objects";
        return nullptr;
    }
    engine::Component* component(std::string_view, const engine::TypeInfo*, const std::string&,
                                 std::string& problem) override {
        problem = "no components";
        return nullptr;
    }
    std::shared_ptr<engine::Asset> asset(std::string_view, const std::string&,
                                         std::string& problem) override {
        problem = "no assets";
        return nullptr;
    }
};

// The gameplay scene with a cutscene library of ten timelines (entry i lasts
// i + 1 seconds); each switches the cutscene root on for its whole length and
// shows one subtitle line.
struct Cutscenes : GameSceneFixture {
    game::TimelineManager* manager = nullptr;
    engine::PlayableDirector* director = nullptr;
    engine::Button* skip = nullptr;
    GameObject* subtitles = nullptr;
    engine::Text* subtitleText = nullptr;
    GameObject* cutsceneRoot = nullptr;
    game::TimelineEvents* events = nullptr;
    game::LetterboxBars* bars = nullptr;
    engine::RectTransform* upper = nullptr;
    engine::RectTransform* lower = nullptr;

    // Stretches across the full width, as the anchors span x 0 to 1 and the width delta is 0, and
    // is 100 high. The given y is the bar's place when fully in, which expectBars relies on with
    // 50 and -50.
    engine::RectTransform* bar(const char* name, float anchorY, float y) {
        auto* rect = world.createObject(name, &bars->gameObject())->addComponent<engine::RectTransform>();
        rect->anchorMin = {0, anchorY};
        rect->anchorMax = {1, anchorY};
        rect->anchoredPosition = {0, y};
        rect->sizeDelta = {0, 100};
        return rect;
    }

    // Binding 0 is the object switched on and binding 1 the subtitle text; SetUp must list the
    // director's bindings in that order.
    std::shared_ptr<engine::TimelineAsset> timeline(int seconds) {
        std::string error;
        auto json = nlohmann::json::parse(R"({"wrap": "None", "tracks": [
            {"type": "Activation", "binding": 0, "clips": [{"start": 0, "duration": 1}]},
            {"type": "SubtitleTrack", "binding": 1, "clips": [{"start": 0, "duration": 1, "subtitleText": "Line"}]}]})");
        // The durations of 1 in the text are placeholders: the timeline and both clips get the
        // same length, so the root stays on and the line stays up until the very end.
        json["duration"] = seconds;
        json["tracks"][0]["clips"][0]["duration"] = seconds;
        json["tracks"][1]["clips"][0]["duration"] = seconds;
        auto asset =
            engine::TimelineAsset::parse(json, "cut", engine.get<engine::TimelineTrackKinds>(), error);
        // Does not stop the test, because the fatal assertions can only be used in functions that
        // return void.
        EXPECT_TRUE(asset) << error;
        return asset;
    }

    void SetUp() override {
        build();
        GameObject* hudObject = &hud->gameObject();
        skip = world.createObject("Skip", hudObject)->addComponent<engine::Button>();
        skip->gameObject().setActive(false);
        subtitles = world.createObject("Subtitles", hudObject);
        subtitleText = world.createObject("Line", subtitles)->addComponent<engine::Text>();
        subtitles->setActive(false);

        // The bars come in with the cutscene and go with it, as the content does it.
        GameObject* barsObject = world.createObject("Cinematic Bars", hudObject);
        // Kept off until both bars are assigned, so the component first becomes active with its
        // references in place.
        barsObject->setActive(false);
        bars = barsObject->addComponent<game::LetterboxBars>();
        upper = bar("Upper Bar", 0, 50);
        lower = bar("Lower Bar", 1, -50);
        bars->UpperBar = upper;
        bars->LowerBar = lower;
        barsObject->setActive(true);

        GameObject* assets = world.createObject("Cutscenes");
        cutsceneRoot = world.createObject("Prologue", assets);
        // Off from the start, so that it is the timeline that switches it on and a test can tell
        // playing from not playing.
        cutsceneRoot->setActive(false);
        events = cutsceneRoot->addComponent<game::TimelineEvents>();
        events->SkipAble = true;
        // The end also fires while the world is torn down, after the fixture's
        // own members are gone: the listeners hold the bars weakly.
        engine::Ref<game::LetterboxBars> shown(bars);
        events->OnTimelineStart.addListener([shown] {
            if (auto* b = shown.get()) b->Play("CinematicBarsIn");
        });
        events->OnTimelineEnd.addListener([shown] {
            if (auto* b = shown.get()) b->Play("CinematicBarsOut");
        });

        GameObject* timelines = world.createObject("Timelines");
        director = timelines->addComponent<engine::PlayableDirector>();
        // The order matches the binding numbers in timeline().
        director->bindings = {engine::Ref<GameObject>(cutsceneRoot),
                              engine::Ref<GameObject>(&subtitleText->gameObject())};
        manager = timelines->addComponent<game::TimelineManager>();
        manager->playableDirector = director;
        manager->SkipButton = skip;
        manager->Subtitles = subtitles;
        manager->AllCutscenesAssets = assets;
        manager->CinematicBars = bars;
        // Entry i lasts i + 1 seconds, so entry 7 runs for 8 seconds; the tests work out their
        // waits from this.
        for (int i = 0; i < 10; ++i)
            manager->Custscens.push_back(timeline(i + 1));
        frames(1); // the game manager runs the managers' Init
    }

    bool logged(const std::string& text) {
        for (auto& line : log.lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Where the bars are: 1 fully in, 0 hidden (and switched off).
    void expectBars(float shown, const std::string& when, float tolerance = 1e-4f) {
        EXPECT_NEAR(shown, bars->Shown, tolerance) << when;
        float hidden = 1 - bars->Shown;
        EXPECT_NEAR(50 - 100 * hidden, upper->anchoredPosition.y, 1e-2f) << when;
        EXPECT_NEAR(-50 + 100 * hidden, lower->anchoredPosition.y, 1e-2f) << when;
        EXPECT_EQ(shown > 0, upper->gameObject().activeSelf()) << when;
        EXPECT_EQ(shown > 0, lower->gameObject().activeSelf()) << when;
    }
    // Covers everything playing has switched on: the set piece, the skip button, the subtitles and
    // the HUD's focus.
    void expectCutsceneOver() {
        EXPECT_FALSE(cutsceneRoot->activeSelf());
        EXPECT_FALSE(skip->gameObject().activeSelf());
        EXPECT_FALSE(subtitles->activeSelf());
        EXPECT_FALSE(hud->isFocus);
    }
};

// The library holds ten entries, so 12 is brought down to 9.
TEST_F(Cutscenes, AnIndexPastTheEndPlaysTheLastEntry) {
    manager->PlayFromTimelines(12);
    EXPECT_EQ(manager->Custscens[9], director->playableAsset);
    manager->PlayFromTimelines(game::Cutscene::KidsScaredByDog);
    EXPECT_EQ(manager->Custscens[3], director->playableAsset);
}

// An event list names the cutscene or gives its index; both reach the same
// entry, and an index past the end plays the last one.
TEST_F(Cutscenes, EventListsCallItWithANameOrAnIndex) {
    struct Case {
        engine::ScalarValue arg;
        size_t entry;
    };
    const Case cases[] = {
        {engine::ScalarValue::ofString("KidsScaredByDog"), 3},
        {engine::ScalarValue::ofInt(3), 3},
        {engine::ScalarValue::ofInt(7), 7},
        {engine::ScalarValue::ofInt(12), 9},
    };
    engine::Binder binder(engine.types());
    NoArguments resolver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg.describe());
        engine::BoundCall call;
        engine::BindProblem problem;
        // Stops the test on failure, since the call below would otherwise go through an operation
        // that was never filled in.
        ASSERT_TRUE(
            binder.bind("TimelineManager", "PlayFromTimelines", c.arg, nullptr, resolver, call, problem))
            << problem.message;
        // Invoked the way an event list does it, with the argument already converted by the
        // binder.
        call.operation->call(*manager, call.argument);
        EXPECT_EQ(manager->Custscens[c.entry], director->playableAsset);
    }
}

TEST_F(Cutscenes, AnEmptyLibraryOrNegativeIndexPlaysNothingAndSaysSo) {
    manager->PlayFromTimelines(-1);
    EXPECT_FALSE(director->playableAsset);
    manager->Custscens.clear();
    // Prologue is index 0. The message looked for names that index, so it belongs to this call on
    // the empty library and not to the one with -1.
    manager->PlayFromTimelines(game::Cutscene::Prologue);
    EXPECT_FALSE(director->isPlaying());
    EXPECT_TRUE(logged("no cutscene 0"));
}

TEST_F(Cutscenes, PlayingPutsTheHudIntoItsCutsceneStateAndTheEndTakesItOut) {
    // Old text that has to be gone after the first frame, replaced by the line of the subtitle
    // clip that starts at 0.
    subtitleText->text = "stale";
    manager->PlayFromTimelines(game::Cutscene::KidsOutsideMansion); // 3 s
    EXPECT_TRUE(cutsceneRoot->activeSelf());
    EXPECT_TRUE(skip->gameObject().activeSelf());
    EXPECT_TRUE(subtitles->activeSelf());
    EXPECT_TRUE(hud->isFocus);
    EXPECT_FALSE(input->CanControl);
    frames(1);
    EXPECT_EQ("Line", subtitleText->text);
    EXPECT_FLOAT_EQ(1, subtitleText->color.a);

    // A dialogue asked for focus as well; the end takes the HUD out anyway.
    hud->Focus(true);
    // The entry lasts 3 seconds and one frame has passed, so 3.1 more reaches beyond the end.
    until(world.time().time + 3.1);
    expectCutsceneOver();
    EXPECT_FALSE(director->isPlaying());
}

TEST_F(Cutscenes, ManagerSkipLandsATenthBeforeTheEndAndTheEndingStillPlays) {
    manager->PlayFromTimelines(game::Cutscene::ExHusbandDinner); // 8 s
    frames(3);
    skip->onClick.invoke();
    // 8 - 0.1 = 7.9, read before any frame runs, so the jump happens inside the click itself.
    EXPECT_NEAR(7.9, director->time(), 1e-6);
    EXPECT_TRUE(cutsceneRoot->activeSelf());
    // Six frames make exactly 0.1 s; the seventh makes sure that the end is passed.
    frames(7); // 0.1 s at 60 frames a second
    expectCutsceneOver();
}

TEST_F(Cutscenes, BarsSlideInWithTheCutsceneAndAManagerSkipSendsThemOutAtOnce) {
    expectBars(0, "before any cutscene");
    manager->PlayFromTimelines(game::Cutscene::ExHusbandDinner); // 8 s
    frames(15);
    // The slide takes about half a second, so 15 frames or 0.25 s bring the bars half way. One
    // frame is worth about 0.03, which the tolerance of 0.05 covers.
    expectBars(0.5f, "a quarter second in", 0.05f);
    frames(20);
    expectBars(1, "in");

    skip->onClick.invoke();
    frames(1);
    EXPECT_LT(bars->Shown, 1) << "the way out starts with the skip, before the timeline ends";
    EXPECT_TRUE(cutsceneRoot->activeSelf());
    // Enough for the half-second slide and for the last tenth of the timeline, which run side by
    // side.
    until(world.time().time + 0.6);
    expectBars(0, "out");
    expectCutsceneOver();
}

// Unlike the manager's skip, this one does not touch the bars: they leave only through the
// cutscene's end event.
TEST_F(Cutscenes, ControllerSkipLeavesTheBarsToTheCutscenesEnd) {
    auto* controller = world.createObject("Starter")->addComponent<game::TimelineController>();
    controller->OverideThisTimeline = timeline(5);
    controller->SkipButton = skip;
    controller->PlayThisTimeline(director);
    frames(40);
    skip->onClick.invoke();
    // The controller's skip leaves 0.2 s, so after 0.1 s the end event has not fired and the bars
    // must still be fully in.
    frames(6);
    expectBars(1, "0.1 s after the skip, the cutscene still runs");
    // About 0.1 s of timeline is left and then the half-second slide, 0.6 s in all.
    until(world.time().time + 0.7);
    expectBars(0, "out after the end");
}

TEST_F(Cutscenes, BarsPlayTheirTwoStatesAndSayWhenAskedForAnother) {
    struct Case {
        const char* state;
        float shown;
    };
    // The unknown state comes right after the bars are fully in, so the expected 1 means that it
    // left them as they were.
    for (const Case& c : {Case{"CinematicBarsIn", 1}, Case{"CinematicBarsOut", 0}, Case{"CinematicBarsIn", 1},
                          Case{"Letterbox", 1}}) {
        bars->Play(c.state);
        frames(40);
        expectBars(c.shown, c.state);
    }
    EXPECT_TRUE(logged("no state \"Letterbox\""));

    // Switched off half way, the bars land where they were heading.
    bars->Play("CinematicBarsOut");
    // Ten frames are about 0.17 s, a third of the slide, so the bars are still clearly in view
    // when they are switched off.
    frames(10);
    bars->gameObject().setActive(false);
    expectBars(0, "switched off on the way out");
}

TEST_F(Cutscenes, TheLevelsOwnInterfaceIsHiddenWhileTheStoryHasFocus) {
    GameObject* levelObject = world.createObject("Tidy Up");
    auto* level = levelObject->addComponent<game::Activity>();
    auto* levelUI = world.createObject("Level UI", levelObject)->addComponent<engine::Canvas>();
    auto* spare = world.createObject("Spare UI", levelObject)->addComponent<engine::Canvas>();
    // The counterexample for restoring: the HUD must bring back only the canvases it hid itself,
    // not every canvas of the level.
    spare->setEnabled(false); // switched off by the level itself
    auto* levels = world.createObject("Levels")->addComponent<game::ActivityManager>();
    levels->CurrentACtivity = level;
    frames(1);

    manager->PlayFromTimelines(game::Cutscene::Prologue); // 1 s
    EXPECT_FALSE(levelUI->enabled()) << "hidden for the cutscene";
    // About 1.17 s, past the end of the one-second entry.
    frames(70);
    EXPECT_TRUE(levelUI->enabled()) << "back when the cutscene ends";
    EXPECT_FALSE(spare->enabled()) << "what the level hid stays hidden";

    // A dialogue starting in the cutscene's end event hides it again; a fade
    // focusing the HUD meanwhile does not bring it back, nor hide it alone.
    hud->StoryFocus(true);
    EXPECT_FALSE(levelUI->enabled());
    hud->HoldFocus(this);
    hud->ReleaseFocus(this);
    EXPECT_FALSE(levelUI->enabled());
    hud->StoryFocus(false);
    EXPECT_TRUE(levelUI->enabled());
    // Holding focus without a story leaves the level's canvas alone; only StoryFocus hides it.
    hud->HoldFocus(this);
    EXPECT_TRUE(levelUI->enabled());
    hud->ReleaseFocus(this);

    // The level going away while hidden leaves nothing behind to restore.
    hud->StoryFocus(true);
    // Destroyed while its canvas is hidden, so the StoryFocus(false) below has to cope with a
    // canvas that no longer exists.
    world.destroy(levelObject);
    frames(1);
    hud->StoryFocus(false);
    EXPECT_FALSE(hud->isFocus);
}

TEST_F(Cutscenes, ControllerSkipLandsTwoTenthsBeforeTheEnd) {
    auto* controller = world.createObject("Starter")->addComponent<game::TimelineController>();
    controller->OverideThisTimeline = timeline(5);
    controller->SkipButton = skip;
    manager->PlayFromTimelines(game::Cutscene::Prologue); // binds the manager first; the controller rebinds
    controller->PlayThisTimeline(director);
    EXPECT_EQ(director, controller->playableDirector.get());
    EXPECT_EQ(controller->OverideThisTimeline, director->playableAsset);
    skip->onClick.invoke();
    // 5 - 0.2 = 4.8. The manager's own skip would land on 4.9, so the value also shows that the
    // controller's handler decides once it has taken the button over.
    EXPECT_NEAR(4.8, director->time(), 1e-6);
    until(world.time().time + 0.25);
    expectCutsceneOver();
}

TEST_F(Cutscenes, ControllerWithoutSkipButtonSaysSoAndStillPlays) {
    auto* controller = world.createObject("Starter")->addComponent<game::TimelineController>();
    controller->OverideThisTimeline = timeline(2);
    // No skip button was assigned to the controller, which is logged but does not keep the
    // timeline from starting.
    controller->PlayThisTimeline(director);
    EXPECT_TRUE(logged("NoSkipButtton"));
    EXPECT_TRUE(director->isPlaying());
    EXPECT_TRUE(cutsceneRoot->activeSelf());

    controller->Cutscene = game::Cutscene::TeacherEscapedWIthBasketball;
    // Plays the library entry chosen by Cutscene, although the override is still assigned; the
    // director is the one handed to PlayThisTimeline before.
    controller->Play();
    EXPECT_EQ(manager->Custscens[9], director->playableAsset);
}

TEST_F(Cutscenes, NotSkipAbleHidesTheButtonThoughPlayBoundIt) {
    // Has to be set before playing, as the button's visibility is settled when the cutscene
    // starts.
    events->SkipAble = false;
    manager->PlayFromTimelines(game::Cutscene::Prologue);
    EXPECT_TRUE(cutsceneRoot->activeSelf());
    EXPECT_FALSE(skip->gameObject().activeSelf());
}

TEST_F(Cutscenes, SetAllTimeLineAssetsSwitchesEverySetPieceOff) {
    // A sibling of the root under the object that AllCutscenesAssets points to, so the test sees
    // that all its children are switched off and not just the one the director is bound to.
    GameObject* second = world.createObject("Dinner", &cutsceneRoot->transform().parent()->gameObject());
    cutsceneRoot->setActive(true);
    manager->SetAllTimeLineAssets();
    EXPECT_FALSE(cutsceneRoot->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_FALSE(hud->isFocus);
}

} // namespace
} // namespace gametest
