/*
 * Drives the gameplay HUD: it swaps control sets for vehicles, fades the controls, and shows
 * result panels, hints, a countdown and the loading screen. Focus mode links much of this: the
 * focus methods go through setFocus, which stores isFocus for TickUpdate to fade by and passes the
 * opposite value to the GameManager as the player's input state. Hints, countdowns and scene loads
 * run as routines, and the doubled reward is paid from a video callback, so their state has to
 * survive between frames in members, captured references or the routine itself.
 */
#include "game/levels/UIManager.h"

#include "engine/ads/AdStage.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/CallbackList.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/levels/Activity.h"
#include "game/levels/ActivityManager.h"
#include "game/levels/SceneLoading.h"
#include "game/toolkit/ButtonSound.h"

#include <cmath>
#include <cstdio>

namespace game {
namespace {

// An empty list does nothing, so a control set that a scene does not use can be left unfilled.
void setAllActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (const auto& object : objects)
        object->setActive(active);
}

} // namespace

// Event lists call operations by these names, and needs() names a field that the operation just
// before it works with. "Timer" maps to StartTimer because Timer only returns a routine, which
// something still has to start.
void UIManager::registerType(engine::TypeRegistry& r) {
    auto type = r.add<UIManager>("UIManager");
    type.field<bool>("InitFromGameManager", &UIManager::InitFromGameManager)
        .field("ControlsGroup", &UIManager::ControlsGroup)
        .field("ButtonSound", &UIManager::ButtonSound)
        .field("WinSound", &UIManager::WinSound)
        .field("FailSound", &UIManager::FailSound)
        .field("PlayerControls", &UIManager::PlayerControls)
        .field("CarControls", &UIManager::CarControls)
        .field("BikeControls", &UIManager::BikeControls)
        .field("MissionRewardTxt", &UIManager::MissionRewardTxt)
        .field("MissionCompletePanel", &UIManager::MissionCompletePanel)
        .field("MissionFailedPanel", &UIManager::MissionFailedPanel)
        .field("Loading", &UIManager::Loading)
        .field("LoadingSlider", &UIManager::LoadingSlider)
        .field("LoadingText", &UIManager::LoadingText)
        .field("HintText", &UIManager::HintText)
        .field("timerText", &UIManager::timerText)
        .field("isFocus", &UIManager::isFocus)
        .field("DoubleCoins", &UIManager::DoubleCoins)
        .op("Init", &UIManager::Init)
        .needs({"ControlsGroup"})
        .op<bool>("Drive", &UIManager::Drive)
        .op<bool>("Ride", &UIManager::Ride)
        .op<bool>("Focus", &UIManager::Focus)
        .op<bool>("StoryFocus", &UIManager::StoryFocus)
        .op<int32_t>("MissionComplete", &UIManager::MissionComplete)
        .needs({"MissionCompletePanel"})
        .op("MissionFailed", &UIManager::MissionFailed)
        .needs({"MissionFailedPanel"})
        .op("GiveDoubleCoins", &UIManager::GiveDoubleCoins)
        .needs({"MissionRewardTxt"})
        .op<std::string>("ChangeHint", &UIManager::ChangeHint)
        .needs({"HintText"})
        .op<std::string>("FlashHint", &UIManager::FlashHint)
        .needs({"HintText"})
        .op("PressButton", &UIManager::PressButton)
        .op<float>("Timer", &UIManager::StartTimer)
        .needs({"timerText"})
        .op("Restart", &UIManager::Restart)
        .needs({"Loading"})
        .op("Next", &UIManager::Next)
        .needs({"Loading"})
        .op<std::string>("LoadScene", &UIManager::LoadScene)
        .needs({"Loading"});
    registerTick(type);
}

// Starts the controls transparent; TickUpdate then fades them in unless focus mode is on.
void UIManager::Init() {
    ControlsGroup->alpha = 0;
}

void UIManager::TickUpdate() {
    engine::CanvasGroup* group = ControlsGroup.get();
    if (!group) {
        // A failing tick would end the whole tick pass, so the rest of the list
        // (the player's input among it) keeps running and this is said once.
        if (!missingGroupReported_)
            log().error("UIManager: ControlsGroup is not set on " + gameObject().path() +
                            "; the controls cannot fade",
                        &gameObject());
        missingGroupReported_ = true;
        return;
    }
    // One second of game time fades the controls fully; nothing moves at time scale 0.
    float target = isFocus ? 0.0f : 1.0f;
    // moveTowards stops at the target instead of passing it. With focus on, alpha 0.25 and frames
    // of 0.1 s, the values are 0.15, 0.05 and then 0, not -0.05.
    group->alpha = engine::mathf::moveTowards(group->alpha, target, world().time().deltaTime);
    // Controls fading out (a talk, a cutscene, a result screen) take no more touches: the
    // buttons drawn over them where they were, the talk's Next among them, get the taps.
    group->blocksRaycasts = !isFocus;
}

// The bike's set is not touched here, so a ride has to be ended with Ride(false) before
// Drive(true); otherwise both vehicle sets would be active.
void UIManager::Drive(bool isDrive) {
    setAllActive(PlayerControls, !isDrive);
    setAllActive(CarControls, isDrive);
}

void UIManager::Ride(bool isRide) {
    setAllActive(PlayerControls, !isRide);
    setAllActive(BikeControls, isRide);
}

// Clearing the holder makes this call outrank an earlier HoldFocus. If a fade holds focus and a
// dialogue then calls Focus(true), the fade's ReleaseFocus compares its own pointer with null,
// returns, and the dialogue keeps focus.
void UIManager::Focus(bool focus) {
    focusHolder_ = nullptr;
    setFocus(focus);
}

// The same holder may call again and keeps its claim. While focus belongs to another holder or to
// a plain Focus(true), the call changes nothing, so the matching ReleaseFocus will not end that
// focus either.
void UIManager::HoldFocus(const void* holder) {
    if (isFocus && focusHolder_ != holder) return;
    focusHolder_ = holder;
    setFocus(true);
}

// Holders must pass a non-null pointer: null is the mark of a plain Focus(true) and would match it
// here.
void UIManager::ReleaseFocus(const void* holder) {
    if (!isFocus || focusHolder_ != holder) return;
    focusHolder_ = nullptr;
    setFocus(false);
}

// Hiding is needed only on the way in. Ending focus by whichever method reaches setFocus(false),
// so the level's interface returns even when plain Focus(false) ends the scene.
void UIManager::StoryFocus(bool focus) {
    Focus(focus);
    if (focus) hideLevelUI();
}

// Looks at the level's direct children only, not deeper. Just the canvases switched off here are
// remembered, so one that was already disabled stays disabled after the restore, and a second call
// while hidden adds no duplicates.
void UIManager::hideLevelUI() {
    ActivityManager* levels = ActivityManager::Instance();
    Activity* level = levels ? levels->CurrentACtivity.get() : nullptr;
    if (!level) return;
    engine::Transform& root = level->transform();
    for (size_t i = 0; i < root.childCount(); ++i) {
        engine::GameObject& child = root.child(i)->gameObject();
        for (engine::Canvas* canvas : child.getComponents<engine::Canvas>()) {
            if (!canvas->enabled()) continue;
            canvas->setEnabled(false);
            hiddenLevelUI_.emplace_back(canvas);
        }
    }
}

// A canvas whose reference no longer resolves is skipped. Emptying the list keeps a later end of
// focus from enabling canvases that something else has disabled since.
void UIManager::restoreLevelUI() {
    for (auto& canvas : hiddenLevelUI_)
        if (engine::Canvas* live = canvas.get()) live->setEnabled(true);
    hiddenLevelUI_.clear();
}

// isFocus is stored before the GameManager is looked up, so the HUD still fades when there is none
// and only the input switch is lost.
void UIManager::setFocus(bool focus) {
    isFocus = focus;
    if (!focus) restoreLevelUI();
    if (GameManager* gm = GameManager::Instance())
        gm->SetControlls(!focus);
    else
        log().error("UIManager: no GameManager in the scene, so the player's input cannot be switched " +
                        std::string(focus ? "off" : "on"),
                    &gameObject());
}

// Coins is kept as the single reward, the amount GiveDoubleCoins pays again. Focus is taken
// without a holder, so a fade that ends late cannot hand the controls back under the result panel.
void UIManager::MissionComplete(int32_t Coins) {
    MissionCompletePanel->setActive(true);
    PlayButtonSound(*this, WinSound);
    DoubleCoins = Coins;
    // Clearing both flags opens the bonus for this completion. A callback left from an earlier
    // one, arriving before a new request, finds nothing pending and pays nothing.
    doubleCoinsPaid = doubleCoinsPending = false;
    Focus(true);
}

void UIManager::MissionFailed() {
    MissionFailedPanel->setActive(true);
    PlayButtonSound(*this, FailSound);
    Focus(true);
}

void UIManager::GiveDoubleCoins() {
    // Pending blocks a second press while the video runs, and paid blocks it afterwards. A video
    // that is not finished clears only pending, so the player may try again.
    if (doubleCoinsPaid || doubleCoinsPending) {
        log().info("Double coins: already paid for this level");
        return;
    }
    // The video can close after this HUD is gone, so the callback holds a reference it can test
    // rather than a bare this.
    engine::Ref<UIManager> self(this);
    // The result tells whether there was a video to attach to. When it is false the flag stays
    // clear and a later press can ask again.
    doubleCoinsPending =
        engine().get<engine::AdStage>().alsoWhenClosed([self](engine::AdStage::Outcome outcome) {
            UIManager* ui = self.get();
            if (!ui || !ui->doubleCoinsPending) return;
            ui->doubleCoinsPending = false;
            if (outcome != engine::AdStage::Outcome::Completed) {
                ui->log().info("Double coins: the video was not watched to its end");
                return;
            }
            SaveManager* save = SaveManager::Instance();
            if (!save) {
                ui->log().error("UIManager: no SaveManager in the scene to credit the doubled reward",
                                &ui->gameObject());
                return;
            }
            // Set only once a SaveManager is found, so a missing one does not use up the bonus.
            ui->doubleCoinsPaid = true;
            // Only the extra share is credited while the label shows the total: for a reward of
            // 150, AddCash gets 150 and the text becomes "X300".
            save->AddCash(ui->DoubleCoins);
            // Doubled in 64 bits so a large reward cannot overflow.
            if (ui->MissionRewardTxt)
                ui->MissionRewardTxt->text = "X" + std::to_string(static_cast<int64_t>(ui->DoubleCoins) * 2);
            ui->log().info("Double coins: paid " + std::to_string(ui->DoubleCoins));
        });
    if (!doubleCoinsPending) log().info("Double coins: no video to watch");
}

// The restore routine has to be stopped first: if the new hint had the same text as the flashed
// one, the routine would take it for its own message and put the old hint back.
void UIManager::ChangeHint(std::string Text) {
    if (flashing_) {
        stopRoutine(flash_);
        flashing_ = false;
    }
    HintText->text = std::move(Text);
}

void UIManager::FlashHint(std::string Text) {
    if (!HintText) return;
    // During a flash the label holds the passing message, so the hint to return to comes from
    // steadyHint_. If B flashes over hint A and C follows a second later, A is still what comes
    // back, three seconds after C appeared.
    std::string steady = flashing_ ? steadyHint_ : HintText->text;
    if (flashing_) stopRoutine(flash_);
    flashing_ = true;
    steadyHint_ = steady;
    HintText->text = Text;
    flash_ = startRoutine(RestoreHint(std::move(Text), std::move(steady)));
}

engine::Routine UIManager::RestoreHint(std::string flashed, std::string steady) {
    co_await engine::Seconds(FlashSeconds);
    flashing_ = false;
    // The comparison catches text written straight to the label, which does not stop this routine
    // as ChangeHint does.
    if (HintText && HintText->text == flashed) HintText->text = std::move(steady);
}

void UIManager::PressButton() {
    PlayButtonSound(*this, ButtonSound);
}

std::string UIManager::TimerText(float totalTime) {
    int minutes = static_cast<int>(std::floor(totalTime / 60.0f));
    // nearbyint follows the default rounding mode: halves go to the even neighbour.
    int seconds = static_cast<int>(std::nearbyint(std::fmod(totalTime, 60.0f)));
    // 119.6 splits into 1 minute and 59.6 seconds, which rounds to 60; the carry makes it "02:00"
    // instead of "01:60".
    if (seconds == 60) {
        seconds = 0;
        minutes += 1;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    return buffer;
}

namespace {

// Clears the countdown label when a countdown is dropped before its end (its
// level switched off, the scene unloaded), unless another countdown has
// written to it since: a stopped countdown must not leave its last value up.
struct CountdownLabel {
    engine::Ref<engine::Text> label;
    std::string written;
    // Set when the countdown runs out by itself. The label's object is hidden then, so its text
    // needs no clearing.
    bool finished = false;
    // The struct is a local of the Timer coroutine, so this runs whenever the routine's frame is
    // destroyed, including while it is waiting.
    ~CountdownLabel() {
        if (finished) return;
        if (engine::Text* t = label.get(); t && t->text == written) t->text.clear();
    }
};

} // namespace

// Each value stays up for a second, zero included: Timer(3) shows 00:03, 00:02, 00:01 and 00:00,
// then hides the label after four seconds. A negative start returns before the label is touched.
engine::Routine UIManager::Timer(float totalTime) {
    if (totalTime < 0) co_return;
    // Started through StartTimer the routine belongs to a level, which may
    // outlive this HUD.
    engine::Ref<UIManager> self(this);
    CountdownLabel shown{timerText};
    while (true) {
        shown.written = TimerText(totalTime);
        timerText->text = shown.written;
        totalTime -= 1;
        co_await engine::Seconds(1);
        // Must come before timerText is used again, since that member belongs to the HUD. The
        // label is still cleared on this exit, through the reference held in shown.
        if (!self) co_return;
        if (totalTime < 0) {
            shown.finished = true;
            timerText->gameObject().setActive(false);
            co_return;
        }
    }
}

void UIManager::StartTimer(float totalTime) {
    // A countdown started from data belongs to the level being played, as if
    // the level had started it: it stops when that level is switched off, so
    // the level switched on after it (in the same scene) never sees it write.
    engine::Component* owner = this;
    if (ActivityManager* levels = ActivityManager::Instance())
        if (game::Activity* level = levels->CurrentACtivity.get();
            level && level->gameObject().activeInHierarchy())
            owner = level;
    owner->startRoutine(Timer(totalTime));
}

void UIManager::Restart() {
    startRoutine(LoadingScene("Gameplay"));
}

void UIManager::Next() {
    startRoutine(LoadingScene("Gameplay"));
}

void UIManager::LoadScene(std::string str) {
    startRoutine(LoadingScene(std::move(str)));
}

// This is a plain function that returns a routine, so the time scale and the loading panel change
// at the call itself. Resetting the scale lets waits in game time advance when loading starts from
// a pause.
engine::Routine UIManager::LoadingScene(std::string scene) {
    world().time().timeScale = 1;
    Loading->setActive(true);
    return SceneLoading::Run(this, std::move(scene), LoadingSlider, LoadingText, Loading, &operation);
}

} // namespace game
