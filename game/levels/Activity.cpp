/*
 * Turns the course of one level into HUD calls, analytics lines and event lists. Enabling it looks
 * up the HUD, logs the start and schedules OnInit; a later call reports completion or failure. The
 * event lists run after the HUD call, so their listeners act once the result has been passed on.
 */
#include "game/levels/Activity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/levels/UIManager.h"

#include <string>

namespace game {

void Activity::registerType(engine::TypeRegistry& r) {
    r.add<Activity>("Activity")
        .field("Cash", &Activity::Cash)
        .field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
        .field("OnInit", &Activity::OnInit)
        .field("OnComplete", &Activity::OnComplete)
        .field("OnFailed", &Activity::OnFailed)
        .op("Init", &Activity::Init)
        .op("OnActivityInit", &Activity::OnActivityInit)
        .op("ActivityComplete", static_cast<void (Activity::*)()>(&Activity::ActivityComplete))
        .op<float>("ActivityComplete", &Activity::ActivityComplete)
        .op("ActivityFailed", &Activity::ActivityFailed);
}

// Every level switches itself off as the scene loads; the activity manager
// switches on the one to play.
void Activity::awake() {
    gameObject().setActive(false);
}

void Activity::onEnable() {
    // Init comes first because it sets UI, which both result methods dereference.
    Init();
    startRoutine(InitAnnouncement(OnInitDelayTimer));
}

void Activity::Init() {
    UI = UIManager::Instance();
    analytic(" Activity Start");
}

void Activity::OnActivityInit() {
    // Schedules OnInit once more without Init, so the HUD is not looked up again and no second
    // start line is logged.
    startRoutine(InitAnnouncement(OnInitDelayTimer));
}

void Activity::ActivityComplete(float delay) {
    startRoutine(DelayedComplete(delay));
}

void Activity::ActivityComplete() {
    UI->MissionComplete(Cash);
    analytic(" Activity Completed");
    OnComplete.invoke();
}

void Activity::ActivityFailed() {
    UI->MissionFailed();
    OnFailed.invoke();
}

engine::Routine Activity::InitAnnouncement(float delay) {
    co_await engine::Seconds(delay);
    OnInit.invoke();
}

engine::Routine Activity::DelayedComplete(float delay) {
    // With a delay of 2 the HUD, the analytics line and OnComplete all wait 2 seconds.
    co_await engine::Seconds(delay);
    ActivityComplete();
}

void Activity::analytic(const char* suffix) {
    // The suffix carries its own leading space: an object named "L1" gives "L1 Activity Start".
    std::string message = gameObject().name() + suffix;
    if (GameManager* gm = GameManager::Instance())
        gm->GoogleAnalytic(message);
    else
        // Without a game manager the line still reaches the log.
        log().info(message, &gameObject());
}

} // namespace game
