#include "engine/core/Transform.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineTrackKinds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/narrative/TimelineController.h"
#include "game/narrative/TimelineEvents.h"
#include "game/narrative/TimelineManager.h"
#include "tests/game/core/GameSceneFixture.h"

#include <string>

namespace gametest {
namespace {

using engine::GameObject;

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

    std::shared_ptr<engine::TimelineAsset> timeline(int seconds) {
        std::string error;
        auto json = nlohmann::json::parse(R"({"wrap": "None", "tracks": [
            {"type": "Activation", "binding": 0, "clips": [{"start": 0, "duration": 1}]},
            {"type": "SubtitleTrack", "binding": 1, "clips": [{"start": 0, "duration": 1, "subtitleText": "Line"}]}]})");
        json["duration"] = seconds;
        json["tracks"][0]["clips"][0]["duration"] = seconds;
        json["tracks"][1]["clips"][0]["duration"] = seconds;
        auto asset =
            engine::TimelineAsset::parse(json, "cut", engine.get<engine::TimelineTrackKinds>(), error);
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

        GameObject* assets = world.createObject("Cutscenes");
        cutsceneRoot = world.createObject("Prologue", assets);
        cutsceneRoot->setActive(false);
        events = cutsceneRoot->addComponent<game::TimelineEvents>();
        events->SkipAble = true;

        GameObject* timelines = world.createObject("Timelines");
        director = timelines->addComponent<engine::PlayableDirector>();
        director->bindings = {engine::Ref<GameObject>(cutsceneRoot),
                              engine::Ref<GameObject>(&subtitleText->gameObject())};
        manager = timelines->addComponent<game::TimelineManager>();
        manager->playableDirector = director;
        manager->SkipButton = skip;
        manager->Subtitles = subtitles;
        manager->AllCutscenesAssets = assets;
        for (int i = 0; i < 10; ++i)
            manager->Custscens.push_back(timeline(i + 1));
        frames(1); // the game manager runs the managers' Init
    }

    bool logged(const std::string& text) {
        for (auto& line : log.lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
    void expectCutsceneOver() {
        EXPECT_FALSE(cutsceneRoot->activeSelf());
        EXPECT_FALSE(skip->gameObject().activeSelf());
        EXPECT_FALSE(subtitles->activeSelf());
        EXPECT_FALSE(hud->isFocus);
    }
};

TEST_F(Cutscenes, AnIndexPastTheEndPlaysTheLastEntry) {
    manager->PlayFromTimelines(12);
    EXPECT_EQ(manager->Custscens[9], director->playableAsset);
    manager->PlayFromTimelines(game::Cutscene::KidsScaredByDog);
    EXPECT_EQ(manager->Custscens[3], director->playableAsset);
}

TEST_F(Cutscenes, AnEmptyLibraryOrNegativeIndexPlaysNothingAndSaysSo) {
    manager->PlayFromTimelines(-1);
    EXPECT_FALSE(director->playableAsset);
    manager->Custscens.clear();
    manager->PlayFromTimelines(game::Cutscene::Prologue);
    EXPECT_FALSE(director->isPlaying());
    EXPECT_TRUE(logged("no cutscene 0"));
}

TEST_F(Cutscenes, PlayingPutsTheHudIntoItsCutsceneStateAndTheEndTakesItOut) {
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
    until(world.time().time + 3.1);
    expectCutsceneOver();
    EXPECT_FALSE(director->isPlaying());
}

TEST_F(Cutscenes, ManagerSkipLandsATenthBeforeTheEndAndTheEndingStillPlays) {
    manager->PlayFromTimelines(game::Cutscene::ExHusbandDinner); // 8 s
    frames(3);
    skip->onClick.invoke();
    EXPECT_NEAR(7.9, director->time(), 1e-6);
    EXPECT_TRUE(cutsceneRoot->activeSelf());
    frames(7); // 0.1 s at 60 frames a second
    expectCutsceneOver();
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
    EXPECT_NEAR(4.8, director->time(), 1e-6);
    until(world.time().time + 0.25);
    expectCutsceneOver();
}

TEST_F(Cutscenes, ControllerWithoutSkipButtonSaysSoAndStillPlays) {
    auto* controller = world.createObject("Starter")->addComponent<game::TimelineController>();
    controller->OverideThisTimeline = timeline(2);
    controller->PlayThisTimeline(director);
    EXPECT_TRUE(logged("NoSkipButtton"));
    EXPECT_TRUE(director->isPlaying());
    EXPECT_TRUE(cutsceneRoot->activeSelf());

    controller->Cutscene = game::Cutscene::TeacherEscapedWIthBasketball;
    controller->Play();
    EXPECT_EQ(manager->Custscens[9], director->playableAsset);
}

TEST_F(Cutscenes, NotSkipAbleHidesTheButtonThoughPlayBoundIt) {
    events->SkipAble = false;
    manager->PlayFromTimelines(game::Cutscene::Prologue);
    EXPECT_TRUE(cutsceneRoot->activeSelf());
    EXPECT_FALSE(skip->gameObject().activeSelf());
}

TEST_F(Cutscenes, SetAllTimeLineAssetsSwitchesEverySetPieceOff) {
    GameObject* second = world.createObject("Dinner", &cutsceneRoot->transform().parent()->gameObject());
    cutsceneRoot->setActive(true);
    manager->SetAllTimeLineAssets();
    EXPECT_FALSE(cutsceneRoot->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_FALSE(hud->isFocus);
}

} // namespace
} // namespace gametest
