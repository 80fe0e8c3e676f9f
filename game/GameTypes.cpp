/*
 * Fills a type registry with the game's component types by handing it to each class's static
 * registerType. The toolkit and activity groups go first, through functions of their own, and the
 * remaining classes follow one by one. Two steps differ from the rest: the subtitle track goes to
 * the current engine's track kinds instead of the registry, and the engine's state hook is added
 * if the registry lacks it, ahead of the three chase hooks that derive from it. The function keeps
 * no state of its own.
 */
#include "game/GameTypes.h"
#include "engine/animation/StateHook.h"
#include "game/activities/ChaseHooks.h"
#include "game/activities/aiHerd.h"
#include "game/activities/attendanceAi.h"
#include "game/activities/checkAttendance.h"
#include "game/activities/doorHandler.h"
#include "game/activities/runChase.h"

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/timeline/TimelineTrackKinds.h"
#include "game/activities/ActivityTypes.h"
#include "game/characters/AIActionTrigger.h"
#include "game/characters/ActionTrigger.h"
#include "game/characters/CarCharacters.h"
#include "game/characters/ControllerInputManager.h"
#include "game/characters/FootSteps.h"
#include "game/characters/GroundMechanics.h"
#include "game/characters/HumanoidAIBehaviour.h"
#include "game/characters/HumanoidBehavior.h"
#include "game/characters/LookAtIKHandler.h"
#include "game/characters/StateIK.h"
#include "game/characters/VehicleSeat.h"
#include "game/characters/m_AnimatorSetBool.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/frontend/BundleIdList.h"
#include "game/frontend/DeveloperKey.h"
#include "game/frontend/GoAwayAtEscapeKey.h"
#include "game/frontend/GoogleAnalytics.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuIH.h"
#include "game/frontend/PauseMenu.h"
#include "game/frontend/RatingPrompt.h"
#include "game/frontend/SettingsMenu.h"
#include "game/frontend/Splash.h"
#include "game/frontend/ads/AdViewTest.h"
#include "game/frontend/ads/Adds.h"
#include "game/frontend/ads/AdmobScript.h"
#include "game/frontend/ads/BigImageController.h"
#include "game/frontend/ads/InterstitialAdTest.h"
#include "game/frontend/ads/ShowGameAds.h"
#include "game/frontend/ads/ShowIndieAds.h"
#include "game/frontend/ads/VideoAdController.h"
#include "game/frontend/internetChecker.h"
#include "game/frontend/load.h"
#include "game/levels/Activity.h"
#include "game/levels/ActivityManager.h"
#include "game/levels/Fading.h"
#include "game/levels/LevelLockUnlock.h"
#include "game/levels/LevelProgress.h"
#include "game/levels/LevelSelection.h"
#include "game/levels/TaskManager.h"
#include "game/levels/UIManager.h"
#include "game/narrative/CameraFocus.h"
#include "game/narrative/CameraManager.h"
#include "game/narrative/DialogueManager.h"
#include "game/narrative/DialogueTrigger.h"
#include "game/narrative/LetterboxBars.h"
#include "game/narrative/SubtitleTrack.h"
#include "game/narrative/TimelineController.h"
#include "game/narrative/TimelineEvents.h"
#include "game/narrative/TimelineHandler.h"
#include "game/narrative/TimelineManager.h"
#include "game/props/CityActivator.h"
#include "game/props/EngineSound.h"
#include "game/props/Fan.h"
#include "game/props/GenerateColliders.h"
#include "game/props/PositionRotationSet.h"
#include "game/props/Rotate.h"
#include "game/props/SwingDoor.h"
#include "game/props/Trail.h"
#include "game/toolkit/AudioManager.h"
#include "game/toolkit/ToolkitTypes.h"

namespace game {

// The registry is the caller's and is only filled here. The engine is looked up separately, as the
// current one: when there is none, the subtitle track is skipped and the type registrations still
// run to the end. A new component class needs its header among the includes and its registerType
// call in this list, unless one of the two group functions takes it.
void registerGameTypes(engine::TypeRegistry& registry) {
    registerToolkitTypes(registry);
    // This group covers only part of the activities folder; the attendance, chase, herd and door
    // classes are registered at the end of this function.
    registerActivityTypes(registry);
    // What a type exposes is decided in its own registerType, not here: NameTag, for instance,
    // registers under the name "NameTag" with the fields target and offset.
    MainMenu::registerType(registry);
    Splash::registerType(registry);
    MainMenuIH::registerType(registry);
    GoAwayAtEscapeKey::registerType(registry);
    PauseMenu::registerType(registry);
    SettingsMenu::registerType(registry);
    RatingPrompt::registerType(registry);
    DeveloperKey::registerType(registry);
    load::registerType(registry);
    Adds::registerType(registry);
    AdmobScript::registerType(registry);
    InterstitialAdTest::registerType(registry);
    AdViewTest::registerType(registry);
    VideoAdController::registerType(registry);
    BigImageController::registerType(registry);
    GoogleAnalytics::registerType(registry);
    internetChecker::registerType(registry);
    BundleIdList::registerType(registry);
    ShowIndieAds::registerType(registry);
    ShowGameAds::registerType(registry);
    ControllerInputManager::registerType(registry);
    GroundMechanics::registerType(registry);
    FootSteps::registerType(registry);
    CarCharacters::registerType(registry);
    VehicleSeat::registerType(registry);
    PositionRotationSet::registerType(registry);
    CityActivator::registerType(registry);
    Rotate::registerType(registry);
    Fan::registerType(registry);
    Trail::registerType(registry);
    EngineSound::registerType(registry);
    SwingDoor::registerType(registry);
    GenerateColliders::registerType(registry);
    GameManager::registerType(registry);
    SaveManager::registerType(registry);
    Fading::registerType(registry);
    CameraManager::registerType(registry);
    StateIK::registerType(registry);
    LookAtIKHandler::registerType(registry);
    HumanoidBehavior::registerType(registry);
    ActionTrigger::registerType(registry);
    HumanoidAIBehaviour::registerType(registry);
    AIActionTrigger::registerType(registry);
    m_AnimatorSetBool::registerType(registry);
    DialogueManager::registerType(registry);
    DialogueTrigger::registerType(registry);
    CameraFocus::registerType(registry);
    AudioManager::registerType(registry);
    Activity::registerType(registry);
    ActivityManager::registerType(registry);
    UIManager::registerType(registry);
    TaskManager::registerType(registry);
    LevelSelection::registerType(registry);
    LevelLockUnlock::registerType(registry);
    LevelProgress::registerType(registry);
    TimelineManager::registerType(registry);
    TimelineController::registerType(registry);
    TimelineEvents::registerType(registry);
    LetterboxBars::registerType(registry);
    TimelineHandler::registerType(registry);
    // The game's custom timeline track, known to the engine whose types these are.
    if (auto* engine = engine::Engine::currentOrNull())
        engine->get<engine::TimelineTrackKinds>().add<SubtitleTrack>("SubtitleTrack");
    // The classes from here on also belong to the activities folder, but registerActivityTypes
    // leaves them out. Keep each class in one of the two places, or the same registry is given it
    // twice.
    attendanceAi::registerType(registry);
    checkAttendance::registerType(registry);
    // Both idleFSM and runFSM, registered below, hold a reference to a runChase.
    runChase::registerType(registry);
    // The chase hooks derive from the engine's state hook; a registry made for
    // game types alone gets that base here.
    if (!registry.find(typeid(engine::StateHook))) engine::StateHook::registerType(registry);
    // By this point the registry holds the base in either case: the lookup by typeid found it, or
    // the line above added it. The lookup also keeps a registry that came with the base from being
    // given it again. Any further hook class belongs below that check.
    idleFSM::registerType(registry);
    runFSM::registerType(registry);
    sorryFSM::registerType(registry);
    aiHerd::registerType(registry);
    doorHandler::registerType(registry);
}

} // namespace game
