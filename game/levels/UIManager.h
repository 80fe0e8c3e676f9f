#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/IPlayerHandOff.h"
#include "game/core/Manager.h"
#include "game/core/TickedWhileEnabled.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
class CanvasGroup;
class GameObject;
class Slider;
class Text;
class AudioClip;
class AsyncOperation;
class Canvas;
} // namespace engine

namespace game {

// The gameplay head-up display: control sets, focus mode with the control
// fader, result screens, hint line, countdown and the loading screen.
class UIManager : public TickedWhileEnabled<UIManager, Manager<UIManager>>, public IPlayerHandOff {
public:
    engine::Ref<engine::CanvasGroup> ControlsGroup;
    std::shared_ptr<engine::AudioClip> ButtonSound;
    // Played when the level is won or lost (through the HUD's own AudioSource).
    std::shared_ptr<engine::AudioClip> WinSound;
    std::shared_ptr<engine::AudioClip> FailSound;
    std::vector<engine::Ref<engine::GameObject>> PlayerControls;
    std::vector<engine::Ref<engine::GameObject>> CarControls;
    std::vector<engine::Ref<engine::GameObject>> BikeControls;
    engine::Ref<engine::Text> MissionRewardTxt;
    engine::Ref<engine::GameObject> MissionCompletePanel;
    engine::Ref<engine::GameObject> MissionFailedPanel;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::Slider> LoadingSlider;
    engine::Ref<engine::Text> LoadingText;
    engine::Ref<engine::Text> HintText;
    engine::Ref<engine::Text> timerText;

    // Run-time state.
    std::shared_ptr<engine::AsyncOperation> operation;
    bool isFocus = false;
    int32_t DoubleCoins = 0;
    // This completion's doubled reward is paid, or waits for its video to end.
    bool doubleCoinsPaid = false;
    bool doubleCoinsPending = false;

    void Init();
    void Drive(bool isDrive) override;
    void Ride(bool isRide) override;
    // Focus mode on or off for everyone: the controls fade out and the player
    // has no input while it is on.
    void Focus(bool focus);
    // Focus mode on for `holder`, unless someone else has it on already.
    void HoldFocus(const void* holder);
    // Ends focus mode only when `holder` turned it on and nobody turned it on
    // since, so a fade ending late does not cut across a dialogue or cutscene.
    void ReleaseFocus(const void* holder);
    // Focus mode for a cutscene or a dialogue: the current level's own
    // interface (its children with a canvas) is hidden too, until focus ends.
    void StoryFocus(bool focus);
    void MissionComplete(int32_t Coins);
    void MissionFailed();
    // "Double coins (video)": attaches to the rewarded video just shown; when it is
    // watched to its end the level's reward is credited once more through the
    // SaveManager, once per completed level (a second press pays nothing).
    void GiveDoubleCoins();
    void ChangeHint(std::string Text);
    // A passing message on the hint line ("Wrong mark! Listen again."): shown for
    // FlashSeconds of game time, then the hint it replaced comes back, unless the
    // hint was changed meanwhile.
    void FlashHint(std::string Text);
    static constexpr float FlashSeconds = 3;
    void PressButton();
    // Countdown in timerText; start it with startRoutine(Timer(seconds)).
    engine::Routine Timer(float totalTime);
    void Restart();
    void Next();
    void LoadScene(std::string str);
    // Starts the countdown as a routine of the level that is switched on (of the
    // HUD when none is); event lists call this as "Timer".
    void StartTimer(float totalTime);
    // "mm:ss" for a countdown value in seconds; the seconds are rounded half to
    // even and 60 carries into the minutes.
    static std::string TimerText(float totalTime);

    // Ticked by the game manager while enabled: the control fader.
    void TickUpdate() override;
    Role handOffRole() const override { return Role::Hud; }

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine LoadingScene(std::string scene);
    engine::Routine RestoreHint(std::string flashed, std::string steady);
    void setFocus(bool focus);
    void hideLevelUI();
    void restoreLevelUI();

    bool missingGroupReported_ = false;
    // Who turned focus mode on through HoldFocus; null for a plain Focus(true).
    // Only compared, never followed.
    const void* focusHolder_ = nullptr;
    std::vector<engine::Ref<engine::Canvas>> hiddenLevelUI_;
    // The hint a flashed message replaced, while the message shows.
    bool flashing_ = false;
    std::string steadyHint_;
    engine::RoutineHandle flash_;
};

} // namespace game
