/*
 * Tests the in-game HUD and its helpers: the fading controls, mission panels, doubled reward,
 * control sets, loading screen, countdown, hints and item counter. Most tests use a fixture that
 * adds labels and a loading screen to the shared gameplay scene and registers two small scenes to
 * load. They call the HUD as the game would, run frames and read the resulting objects, texts and
 * store values. The game manager initialises the HUD on the first frame, so many tests begin with
 * frames(1). Fades and countdowns follow game time, so a time scale of 0 stops them.
 */
#include "engine/ads/AdNetworks.h"
#include "engine/ads/AdStage.h"
#include "engine/ads/VideoNetwork.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Keys.h"
#include "game/core/SaveManager.h"
#include "game/levels/SceneLoading.h"
#include "game/levels/TaskManager.h"
#include "tests/game/core/GameSceneFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace gametest {
namespace {

using engine::GameObject;

// The gameplay scene with the HUD's labels, loading screen and a build list
// holding "Gameplay" and "MainMenu".
struct Hud : GameSceneFixture {
    engine::Text* reward = nullptr;
    GameObject* loadingScreen = nullptr;
    engine::Image* loadingFill = nullptr;
    engine::Text* loadingText = nullptr;
    engine::Text* hint = nullptr;
    engine::Text* timer = nullptr;

    engine::Text* label(const char* name, GameObject* parent) {
        return world.createObject(name, parent)->addComponent<engine::Text>();
    }

    void SetUp() override {
        for (const char* scene : {"Gameplay", "MainMenu"})
            world.scenes().addScene(scene,
                                    [scene](engine::World& w, std::vector<GameObject*>& roots, std::string&) {
                                        roots.push_back(w.createDetached(std::string(scene) + " root"));
                                        return true;
                                    });
        // Creates the HUD and its panels, which the rest of this method decorates. The base SetUp
        // is replaced, so build() has to be called here.
        build();
        GameObject* hudObject = &hud->gameObject();
        reward = label("Reward", completePanel);
        hud->MissionRewardTxt = reward;
        loadingScreen = world.createObject("Loading", hudObject);
        auto* slider = world.createObject("Bar", loadingScreen)->addComponent<engine::Slider>();
        world.createObject("Background", &slider->gameObject());
        // The fill sits two levels below the slider, beside a background. The HUD is given only
        // the slider, so the progress code has to find the right image by itself.
        GameObject* fillArea = world.createObject("Fill Area", &slider->gameObject());
        loadingFill = world.createObject("Fill", fillArea)->addComponent<engine::Image>();
        loadingText = label("Percent", loadingScreen);
        loadingScreen->setActive(false);
        // The HUD is wired by hand with what a scene would normally supply; no frame has run yet,
        // so its Init will find these set.
        hud->Loading = loadingScreen;
        hud->LoadingSlider = slider;
        hud->LoadingText = loadingText;
        hint = label("Hint", hudObject);
        hud->HintText = hint;
        timer = label("Timer", hudObject);
        hud->timerText = timer;
    }

    float alpha() const { return hud->ControlsGroup->alpha; }
};

TEST_F(Hud, ControlsFadeInAfterInitAndOutOneSecondAfterMissionComplete) {
    frames(1); // the game manager starts and runs the HUD's Init
    EXPECT_NEAR(0, alpha(), 0.02f);
    // The fade-in takes one second of game time, and 1.2 s leaves some slack.
    until(1.2);
    EXPECT_FLOAT_EQ(1, alpha());
    EXPECT_TRUE(input->CanControl);

    EXPECT_TRUE(hud->ControlsGroup->blocksRaycasts);

    hud->MissionComplete(150);
    EXPECT_TRUE(completePanel->activeSelf());
    EXPECT_TRUE(hud->isFocus);
    EXPECT_FALSE(input->CanControl);
    frames(1);
    EXPECT_FALSE(hud->ControlsGroup->blocksRaycasts)
        << "fading controls leave the taps to what is under them";
    double completedAt = world.time().time;
    until(completedAt + 0.5);
    // The fade-out also takes one second, so half the opacity is left after half of it.
    EXPECT_NEAR(0.5f, alpha(), 0.02f);
    until(completedAt + 1.0);
    EXPECT_NEAR(0, alpha(), 1e-4f);
    // More frames after the end show that the opacity stops at 0 and does not go below.
    frames(30);
    EXPECT_FLOAT_EQ(0, alpha());
    EXPECT_FALSE(input->CanControl);

    // No fade while time stands still.
    hud->Focus(false);
    EXPECT_TRUE(input->CanControl);
    world.time().timeScale = 0;
    frames(30);
    EXPECT_FLOAT_EQ(0, alpha());
    // Blocking follows the wanted state and not the opacity: the controls take taps again even
    // though stopped time keeps them invisible.
    EXPECT_TRUE(hud->ControlsGroup->blocksRaycasts);
    world.time().timeScale = 1;
    // Thirty frames are half a second, which gives half the opacity once time runs.
    frames(30);
    EXPECT_NEAR(0.5f, alpha(), 0.02f);
}

TEST_F(Hud, DoubledRewardIsPaidOnceWhenItsVideoIsWatchedToTheEnd) {
    world.createObject("Save")->addComponent<game::SaveManager>();
    auto& ads = engine.get<engine::AdNetworks>();
    engine::AdStage& stage = ads.stage();
    ads.behaviour("video", engine::AdFormat::Video).ready = true;
    ads.video().initialize("1", true);
    store().setInt(game::Keys::Cash, 40);
    frames(1);
    // The video has to be showing before GiveDoubleCoins is called, because the payment is tied to
    // the video on screen. In the other order the press would count for nothing.
    auto pressDoubleCoins = [&] {
        ads.video().show("video", [](engine::VideoNetwork::ShowResult) {});
        hud->GiveDoubleCoins();
    };
    // Frames are run past the rewarded countdown before closing, so the video counts as finished.
    // Closing without them counts as skipped and pays nothing.
    auto watch = [&](bool toTheEnd) {
        if (toTheEnd) frames(static_cast<int>((stage.rewardedCountdownSeconds + 0.5f) * 60));
        stage.closeFullScreen();
    };

    hud->MissionComplete(150);
    hud->GiveDoubleCoins(); // no video shows: nothing to pay for
    EXPECT_EQ(40, store().getInt(game::Keys::Cash));
    pressDoubleCoins();
    watch(false); // closed early: skipped
    EXPECT_EQ(40, store().getInt(game::Keys::Cash));
    pressDoubleCoins();
    EXPECT_EQ(40, store().getInt(game::Keys::Cash)) << "nothing is paid before the video ends";
    watch(true);
    // 40 in hand and a reward of 150 make 190: the press adds the reward once more, while the
    // label shows the doubled amount, 300.
    EXPECT_EQ(190, store().getInt(game::Keys::Cash));
    EXPECT_EQ("X300", reward->text);
    pressDoubleCoins(); // a second press pays nothing
    watch(true);
    EXPECT_EQ(190, store().getInt(game::Keys::Cash));

    // The next completion may be doubled again; a large reward does not wrap when shown doubled.
    store().setInt(game::Keys::Cash, 0);
    // Doubled, this is 4000000000, more than a 32-bit signed integer can hold (2147483647), so the
    // label has to be worked out in a wider type.
    hud->MissionComplete(2000000000);
    pressDoubleCoins();
    watch(true);
    EXPECT_EQ(2000000000, store().getInt(game::Keys::Cash));
    EXPECT_EQ("X4000000000", reward->text);
}

TEST_F(Hud, FailedScreenLeavesTheOtherPanelAndTimeAlone) {
    frames(1);
    hud->MissionComplete(10);
    hud->MissionFailed();
    // The second call checks that failing twice is harmless. Neither call closes the completion
    // panel or stops time.
    hud->MissionFailed();
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_TRUE(completePanel->activeSelf());
    EXPECT_FLOAT_EQ(1, world.time().timeScale);
    EXPECT_FALSE(input->CanControl);
}

TEST_F(Hud, RideAndDriveSwitchOnlyTheirOwnControlSets) {
    frames(1);
    // Makes n objects under the HUD, named by prefix and number, all in the given state, and
    // returns them as a control list.
    auto objects = [&](const char* name, int n, bool active) {
        std::vector<engine::Ref<GameObject>> out;
        for (int i = 0; i < n; ++i) {
            GameObject* o = world.createObject(name + std::to_string(i), &hud->gameObject());
            o->setActive(active);
            out.emplace_back(o);
        }
        return out;
    };
    hud->PlayerControls = objects("Foot", 2, true);
    hud->CarControls = objects("Car", 3, false);
    hud->CarControls[1]->setActive(true); // mixed on purpose: Ride must leave them as they are
    hud->BikeControls = objects("Bike", 2, false);

    hud->Ride(true);
    for (auto& o : hud->PlayerControls)
        EXPECT_FALSE(o->activeSelf());
    for (auto& o : hud->BikeControls)
        EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(hud->CarControls[0]->activeSelf());
    EXPECT_TRUE(hud->CarControls[1]->activeSelf());
    EXPECT_FALSE(hud->CarControls[2]->activeSelf());

    // Leaving the car brings the on-foot controls back and switches off all car controls,
    // including the one left on above. The bike controls stay on, as Drive does not touch them.
    hud->Drive(false);
    for (auto& o : hud->PlayerControls)
        EXPECT_TRUE(o->activeSelf());
    for (auto& o : hud->CarControls)
        EXPECT_FALSE(o->activeSelf());
    for (auto& o : hud->BikeControls)
        EXPECT_TRUE(o->activeSelf());
}

TEST_F(Hud, SceneStartShowsOnFootControlsOnly) {
    // Each set starts in the opposite state to the one expected, so the result cannot come from
    // the scene's defaults.
    carControls->setActive(true);
    bikeControls->setActive(true);
    playerControls->setActive(false);
    frames(1);
    EXPECT_TRUE(playerControls->activeSelf());
    EXPECT_FALSE(carControls->activeSelf());
    EXPECT_FALSE(bikeControls->activeSelf());
}

TEST(SceneLoadingProgress, BarAndPercentFollowTheLoadProgress) {
    struct Case {
        float progress, fill;
        const char* text;
    };
    const Case cases[] = {{0, 0, "0%"},     {0.45f, 0.5f, "50%"},     {0.9f, 1, "100%"},       {1, 1, "100%"},
                          {-0.2f, 0, "0%"}, {0.3f, 0.333333f, "33%"}, {0.6f, 0.666667f, "67%"}};
    for (const Case& c : cases) {
        // The bar is full at a progress of 0.9: the fraction is progress / 0.9, kept within 0 and
        // 1. So 0.45 gives 0.5 and 0.6 gives 0.6667, which rounds to 67%, while 1 and -0.2 are cut
        // to 1 and 0.
        float fraction = game::SceneLoading::BarFraction(c.progress);
        EXPECT_NEAR(c.fill, fraction, 1e-5) << c.progress;
        EXPECT_EQ(c.text, game::SceneLoading::PercentText(fraction)) << c.progress;
    }
}

TEST_F(Hud, ShowProgressFillsTheBarOfTheSliderLayout) {
    game::SceneLoading::ShowProgress(*hud, 0.45f, hud->LoadingSlider.get(), loadingText);
    EXPECT_FLOAT_EQ(0.5f, loadingFill->fillAmount());
    EXPECT_EQ("50%", loadingText->text);
    game::SceneLoading::ShowProgress(*hud, 0.9f, hud->LoadingSlider.get(), loadingText);
    EXPECT_FLOAT_EQ(1, loadingFill->fillAmount());
    EXPECT_EQ("100%", loadingText->text);
}

TEST_F(Hud, RestartWhilePausedResumesTimeAndLoadsTheGameplayScene) {
    frames(1);
    // Stands for the pause menu. Restart has to set the scale back to 1 itself, or the new scene
    // would begin with time standing still.
    world.time().timeScale = 0;
    hud->Restart();
    EXPECT_FLOAT_EQ(1, world.time().timeScale);
    EXPECT_TRUE(loadingScreen->activeSelf());
    ASSERT_TRUE(hud->operation);
    EXPECT_EQ("Gameplay", hud->operation->sceneName());
    // A copy of the handle, since the HUD that holds it may go away with the scene being replaced.
    auto operation = hud->operation;
    // Loading takes a few frames; the limit of ten makes a load that never finishes fail the test
    // and not hang it.
    for (int i = 0; i < 10 && !operation->isDone(); ++i)
        frames(1);
    EXPECT_TRUE(operation->isDone());
    EXPECT_EQ("Gameplay", world.scenes().activeScene().name);
    EXPECT_NE(nullptr, world.find("Gameplay root"));
}

// The frame drawn just before the switch shows the full bar.
TEST_F(Hud, TheLoadingBarShowsAFullBarForADrawnFrameBeforeTheSwitch) {
    frames(1);
    hud->LoadScene("MainMenu");
    auto operation = hud->operation;
    ASSERT_TRUE(operation);
    std::vector<std::string> drawn;
    for (int i = 0; i < 10 && !operation->isDone(); ++i) {
        frames(1);
        // The label is read only while the load is unfinished, so the last entry is the text of
        // the frame just before the switch.
        if (!operation->isDone()) drawn.push_back(loadingText->text);
    }
    ASSERT_TRUE(operation->isDone());
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ("100%", drawn.back());
}

TEST_F(Hud, LoadSceneOfAnUnknownNameReportsItAndClosesTheLoadingScreen) {
    frames(1);
    hud->LoadScene("Nowhere");
    frames(3);
    EXPECT_FALSE(loadingScreen->activeSelf());
    bool reported = false;
    // Looks for an error line naming the scene, so an error about something else would not satisfy
    // the test.
    for (auto& line : log.lines())
        reported = reported || (line.level == engine::LogLevel::Error &&
                                line.text.find("cannot load scene \"Nowhere\"") != std::string::npos);
    EXPECT_TRUE(reported);
    // The HUD is still usable.
    hud->LoadScene("mainmenu");
    // The name just requested is in lower case and still finds MainMenu, so scene names match
    // without regard to case.
    frames(5);
    EXPECT_EQ("MainMenu", world.scenes().activeScene().name);
}

TEST(HudTimerText, MinutesAndRoundedSeconds) {
    const std::pair<float, const char*> cases[] = {{75, "01:15"},    {0, "00:00"},     {61, "01:01"},
                                                   {59.6f, "01:00"}, {59.4f, "00:59"}, {0.5f, "00:00"},
                                                   {1.5f, "00:02"},  {2.5f, "00:02"},  {119.5f, "02:00"},
                                                   {600, "10:00"},   {6000, "100:00"}};
    for (auto [seconds, text] : cases)
        EXPECT_EQ(text, game::UIManager::TimerText(seconds)) << seconds;
}

// Adds a recorder for the countdown. Its default limit is 70 seconds of frames, enough for the 62
// seconds that a start of 61 needs, and it stops a countdown that never hides its label.
struct HudTimer : Hud {
    // Every text the countdown shows, in order, until it hides its label.
    std::vector<std::string> run(float totalTime, int maxFrames = 60 * 70) {
        frames(1);
        hud->StartTimer(totalTime);
        std::vector<std::string> seen{timer->text};
        for (int i = 0; i < maxFrames && timer->gameObject().activeSelf(); ++i) {
            frames(1);
            if (timer->text != seen.back()) seen.push_back(timer->text);
        }
        return seen;
    }
};

TEST_F(HudTimer, CountsDownEverySecondAndHidesAfterZero) {
    auto seen = run(61);
    // From 61 down to 0 is 62 values, and each change of text is recorded once.
    ASSERT_EQ(62u, seen.size());
    EXPECT_EQ("01:01", seen[0]);
    EXPECT_EQ("01:00", seen[1]);
    EXPECT_EQ("00:59", seen[2]);
    EXPECT_EQ("00:00", seen.back());
    EXPECT_FALSE(timer->gameObject().activeSelf());
}

TEST_F(HudTimer, FractionalStartCarriesIntoTheMinutes) {
    auto seen = run(59.6f);
    ASSERT_GE(seen.size(), 3u);
    // The value drops by whole seconds from 59.6 and is rounded for display: 59.6 shows 01:00,
    // 58.6 shows 00:59 and 57.6 shows 00:58.
    EXPECT_EQ("01:00", seen[0]);
    EXPECT_EQ("00:59", seen[1]);
    EXPECT_EQ("00:58", seen[2]);
    EXPECT_FALSE(timer->gameObject().activeSelf());
}

TEST_F(HudTimer, LastValueStaysOneSecondAndANegativeStartDoesNothing) {
    frames(1);
    timer->text = "designer";
    // A negative start must neither write the label nor hide it; two seconds of frames would
    // reveal either.
    hud->StartTimer(-1);
    frames(120);
    EXPECT_EQ("designer", timer->text);
    EXPECT_TRUE(timer->gameObject().activeSelf());

    hud->StartTimer(0);
    // The first value is written by the call itself, before a frame runs. The label then stays for
    // one second, so it is visible at 0.9 s and hidden at 1.05 s.
    EXPECT_EQ("00:00", timer->text);
    double started = world.time().time;
    until(started + 0.9);
    EXPECT_TRUE(timer->gameObject().activeSelf());
    until(started + 1.05);
    EXPECT_FALSE(timer->gameObject().activeSelf());
}

TEST_F(Hud, HintAndButtonSound) {
    frames(1);
    hud->ChangeHint("Go to <b>school</b>");
    // The markup reaches the label unchanged.
    EXPECT_EQ("Go to <b>school</b>", hint->text);

    auto& audio = engine.get<engine::Audio>();
    hud->PressButton(); // no clip: silent
    EXPECT_TRUE(audio.played().empty());
    // 441 samples at 44100 a second are ten milliseconds of silence, enough to be recorded as a
    // played clip.
    hud->ButtonSound = engine::AudioClip::fromSamples(std::vector<int16_t>(441, 0), 1, 44100);
    hud->gameObject().addComponent<engine::AudioSource>();
    hud->PressButton();
    ASSERT_EQ(1u, audio.played().size());
    EXPECT_TRUE(audio.played()[0].oneShot);
}

TEST_F(Hud, AFlashedHintGivesTheGoalLineBackUnlessTheHintChangedMeanwhile) {
    frames(1);
    hud->ChangeHint("Call the register");
    hud->FlashHint("Wrong mark! Listen again.");
    EXPECT_EQ("Wrong mark! Listen again.", hint->text);
    // A second message while the first shows still gives back the goal line, not the first message.
    until(1);
    hud->FlashHint("Wrong again!");
    // The second message starts its own full time at 1 s. The first message's time would have run
    // out before this moment, so seeing the second one still there shows that the earlier restore
    // was cancelled.
    until(1 + game::UIManager::FlashSeconds - 0.1);
    EXPECT_EQ("Wrong again!", hint->text);
    until(1 + game::UIManager::FlashSeconds + 0.1);
    EXPECT_EQ("Call the register", hint->text);

    // A hint set while a message shows stays.
    hud->FlashHint("Wrong mark! Listen again.");
    // Setting a hint replaces the line being kept for later, so when the flash time runs out the
    // older goal line must not come back.
    hud->ChangeHint("The register is done!");
    until(world.time().time + game::UIManager::FlashSeconds + 0.5);
    EXPECT_EQ("The register is done!", hint->text);
}

TEST_F(Hud, SelfInitialisesAtItsStartWithoutTheInitialisationList) {
    hud->InitFromGameManager = false;
    // Set to visible so that the drop to 0 proves Init ran. The manager's list is emptied, which
    // leaves the HUD's own start as the only way there.
    hud->ControlsGroup->alpha = 1;
    gm->m_InitAllBehavior.clear();
    frames(1);
    EXPECT_NEAR(0, alpha(), 0.02f);
}

TEST_F(Hud, MissingControlsGroupIsReportedOnceAndOtherTickersKeepTicking) {
    hud->ControlsGroup = nullptr;
    frames(1); // the failing Init and the first tick are reported
    // Taken after the first frame, so the expected reports are already counted and ten more frames
    // must add none.
    size_t before = errorsAndWarnings();
    int ticks = 0;
    struct Counter : engine::Component {
        int* ticks = nullptr;
        void TickUpdate() { ++*ticks; }
    };
    auto* counter = world.createObject("Counter")->addComponent<Counter>();
    counter->ticks = &ticks;
    // Registers the counter in the same tick list that the HUD uses. Ten ticks in ten frames show
    // that the HUD's missing group does not stop the others in the list.
    gm->m_TickUpdate.add(game::CallbackList::bind<&Counter::TickUpdate>(counter));
    frames(10);
    EXPECT_EQ(10, ticks);
    EXPECT_EQ(before, errorsAndWarnings());
    EXPECT_EQ(1u, log.count("UIManager: ControlsGroup is not set on /HUD; the controls cannot fade"));
}

// A world with just the engine and no game manager, for the HUD's fallback behaviour.
struct HudAlone : EngineFixture {};

TEST_F(HudAlone, FocusWithoutAGameManagerIsReportedNotFatal) {
    auto* hud = world.createObject("HUD")->addComponent<game::UIManager>();
    hud->ControlsGroup =
        world.createObject("Controls", &hud->gameObject())->addComponent<engine::CanvasGroup>();
    frames(1);
    EXPECT_FALSE(hud->InitFromGameManager); // no list to join: the HUD initialised itself
    EXPECT_FLOAT_EQ(0, hud->ControlsGroup->alpha);
    // The focus flag is set even though there is no manager to pass it on to; the missing manager
    // ends up as an error in the log.
    hud->Focus(true);
    EXPECT_TRUE(hud->isFocus);
    bool reported = false;
    for (auto& line : log.lines())
        reported = reported || (line.level == engine::LogLevel::Error &&
                                line.text.find("no GameManager") != std::string::npos);
    EXPECT_TRUE(reported);
}

// The item counter with its label and the task it reveals. RequiredTask is left at its default, so
// a test that wants items to collect has to set it before the first frame.
struct ItemCounter : EngineFixture {
    game::TaskManager* counter = nullptr;
    GameObject* task = nullptr;
    engine::Text* items = nullptr;
    void SetUp() override {
        task = world.createObject("NextInstruction");
        task->setActive(false);
        items = world.createObject("Items")->addComponent<engine::Text>();
        items->text = "Collect the books";
        counter = world.createObject("Counter")->addComponent<game::TaskManager>();
        counter->Task = task;
        counter->Items = items;
    }
};

TEST_F(ItemCounter, CountsDownAndSwitchesToTheTaskAfterTheLastItem) {
    counter->RequiredTask = 3;
    frames(1);
    EXPECT_EQ("Collect the books", items->text);
    counter->CurrentProgress();
    EXPECT_EQ("Items Left: 2", items->text);
    counter->CurrentProgress();
    frames(1);
    EXPECT_FALSE(task->activeSelf());
    EXPECT_TRUE(items->gameObject().activeSelf());
    counter->CurrentProgress();
    // The label changes within the call, but the switch to the task waits for the next frame, so
    // the two are checked on either side of frames(1).
    EXPECT_EQ("Items Left: 0", items->text);
    frames(1);
    EXPECT_TRUE(task->activeSelf());
    EXPECT_FALSE(items->gameObject().activeSelf());
}

TEST_F(ItemCounter, NothingRequiredShowsTheTaskOnTheFirstFrame) {
    frames(1);
    EXPECT_TRUE(task->activeSelf());
    EXPECT_FALSE(items->gameObject().activeSelf());
    // With nothing to collect the label is hidden with its original text, as only CurrentProgress
    // writes the number left.
    EXPECT_EQ("Collect the books", items->text);
}

} // namespace
} // namespace gametest
