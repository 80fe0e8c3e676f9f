// The names content and event lists use, letter for letter. Several are
// misspelt on purpose: scenes written for the game name them so, and a
// well-meant correction would break every scene that calls them.

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One row of the table. `fields` and `operations` are lists separated by spaces, and the order of
// the three members matters because the rows are filled by position.
struct Names {
    const char* type;
    const char* fields;
    const char* operations;
};

// Long lists are split over adjacent literals, which the compiler joins with nothing between them.
// A piece that continues on the next line must therefore end in a space: without the one after
// "TimeScale", the test would look for a single operation called "TimeScaleGoogleAnalytic". An
// empty list means that only the type, or the other list, is checked for that row.
const Names Pinned[] = {
    {"GameManager",
     "Mobile Player PlayerAvatars PlayerMeshes Controller Car Bike PlayerisDriving PlayerisRiding",
     "InitAllBehavior Drive Ride SetControlls ChangePlayer SetPlayerRotationAndPosition UnParent TimeScale "
     "GoogleAnalytic ShowAdds RewardedAds"},
    {"SaveManager", "InitFromGameManager Cashtxt", "Init AddCash UpdateCashText"},
    {"Fading", "InitFromGameManager Fader FadeOutOnLoad OnFadeEnd", "Init fade"},
    {"Activity", "Cash OnInitDelayTimer OnInit OnComplete OnFailed",
     "Init OnActivityInit ActivityComplete ActivityFailed"},
    {"ActivityManager",
     "InitFromGameManager Activities Activity CurrentACtivity currentActiveLevel saveManager",
     "Init GetRefferences GetActivites NextActivity NextActivityLoad NextActvityPref RandomLevel "
     "NexActivityUnlock "
     "SkipLevel CurrentActivityFailed"},
    {"UIManager",
     "InitFromGameManager ControlsGroup ButtonSound PlayerControls CarControls BikeControls MissionRewardTxt "
     "MissionCompletePanel MissionFailedPanel Loading LoadingSlider LoadingText HintText timerText isFocus "
     "DoubleCoins",
     "Init Drive Ride Focus MissionComplete MissionFailed GiveDoubleCoins ChangeHint PressButton Timer "
     "Restart Next "
     "LoadScene"},
    {"TaskManager", "Task TaskDone RequiredTask Items", "CurrentProgress UpdateText"},
    {"LevelSelection", "loading LoadingText loadingSlider levels LevelPanel ButtonSound unlockLevelNum",
     "PlayLevel BackButton UnlockSpecificLevel LockUnlockLevel SetCurrentActiveLevel PressButton"},
    {"LevelLockUnlock", "levelContainer levels", "LockUnlockLevel"},
    {"MainMenu", "Rate More Policy LoadingSlider LoadingText Loading ButtonSound",
     "SceneLoad RateUs MoreGames PrivacyPolicy Adds GoogleAnalytic PressButton"},
    {"CameraManager", "InitFromGameManager Senstivity", "Init Drive Ride"},
    {"ControllerInputManager", "CanControl", ""},
    {"ConditionalTriggerEvents", "OnTriggerEvent", "OnEvent"},
    {"DelayTriggerEvent", "Events TimerText", "TriggerEvent"},
    {"EventTriggers", "OnAwakeEvent OnEnableEvent OnStartEvent OnDisableEvents", ""},
    {"EventTriggersDelay", "EnableDelay OnEnableEvent", ""},
    {"TemplateQuestions1", "question answer hint image showImage", ""},
    {"TestTemplate1",
     "totalQuestions questionNumberText questionText confirmationText inputField submitButton hintText "
     "skipBtn "
     "OnQuestionareEnd templateQuestions1",
     "Submit Skip DisplayHint ShowNext RefreshUI QuestionareComplete"},
    {"ballThrowController", "ballCamera instBalPrefab instPoint senstivity onComplete completionThershold",
     "Throw throwDone checkCompletion cameraMove"},
    {"balloonMovement", "speed waterImpactParticle", ""},
    {"fuggooScript",
     "playerControls baloonInplayerHand balloonCamera baloonObject turnThisOn balloonsInBasket",
     "balloonFilled turnBalloonOn"},
    {"tapBalloom", "", "checkTap"},
    {"hairSelection", "hair", "changeHair selectHair updateDress"},
    {"dogSelection", "wayPoints Camera", "nextOption"},
    {"ColorPickerBySliders", "color redSlider greenSlider blueSlider", ""},
    {"timer", "timerText Time OnTimerEnd", "StartTime"},
    {"overAnim", "nameAnim", "playAnim"},
    {"extraTask", "numberOfTasks onComplete", "taskDone"},
    {"audioControl", "", ""},
};

// Splits on any run of whitespace, so "Init fade" gives {"Init", "fade"} and doubled or trailing
// spaces add no empty entries. An empty list gives an empty vector, and the loops over it do
// nothing.
std::vector<std::string> words(const char* list) {
    std::istringstream in(list);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The check goes one way, from the table to the registry: a registered name that is absent from
// the table is not reported. Renaming or dropping a pinned one fails here.
TEST(RegisteredNames, EveryDataFacingNameIsRegisteredLetterForLetter) {
    engine::Engine e;
    engine::registerEngine(e);
    game::registerGameTypes(e.types());
    for (const Names& n : Pinned) {
        const engine::TypeInfo* type = e.types().find(n.type);
        // Fatal, because the lines below follow the pointer; the first missing type ends the test.
        // Missing fields and operations are only recorded, so one run lists them all for the types
        // it reaches.
        ASSERT_NE(type, nullptr) << n.type;
        // Compares the characters of the registered name itself, so a lookup that matched loosely
        // would still be caught.
        EXPECT_EQ(type->name, n.type);
        for (const std::string& f : words(n.fields))
            EXPECT_NE(type->findField(f), nullptr) << n.type << " has no field " << f;
        // An operation name may stand for several entries, so the lookup returns a collection, and
        // one entry is enough to pass.
        for (const std::string& o : words(n.operations))
            EXPECT_FALSE(type->findOperations(o).empty()) << n.type << " has no operation " << o;
    }
}

} // namespace
