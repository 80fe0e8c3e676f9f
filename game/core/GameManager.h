#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/CallbackList.h"
#include "game/core/IPlayerHandOff.h"
#include "game/core/ManagerSingleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Avatar;
class CarController;
class MotorbikeController;
class Transform;
class TypeRegistry;
} // namespace engine

namespace game {

class ControllerInputManager;

// The three callback list kinds of a gameplay scene.
using m_InitAll = CallbackList;
using TickUpdate = CallbackList;
using FixedTickUpdate = CallbackList;

// Hub of a gameplay scene: runs the initialisation list once at start, passes
// the engine's per-frame and per-physics-step calls on to its tick lists, and
// hands the player between walking, driving the car and riding the motorbike.
class GameManager : public engine::Component, public ManagerSingleton<GameManager> {
public:
    m_InitAll m_InitAllBehavior;
    game::TickUpdate m_TickUpdate;
    game::FixedTickUpdate m_FixedTickUpdate;
    bool Mobile = false;
    engine::Ref<engine::Animator> Player;
    std::vector<std::shared_ptr<engine::Avatar>> PlayerAvatars;
    std::vector<engine::Ref<engine::GameObject>> PlayerMeshes;
    engine::Ref<ControllerInputManager> Controller;
    engine::Ref<engine::CarController> Car;
    engine::Ref<engine::MotorbikeController> Bike;
    bool PlayerisDriving = false;
    bool PlayerisRiding = false;

    static void registerType(engine::TypeRegistry& r);

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    void InitAllBehavior();
    void Drive(bool isDrive);
    void Ride(bool isRide);
    void SetControlls(bool value);
    void ChangePlayer(int32_t index);
    void SetPlayerRotationAndPosition(engine::Transform* t);
    void UnParent(engine::Transform* t);
    void TimeScale(float time);
    void GoogleAnalytic(std::string Msg);
    void ShowAdds();
    void RewardedAds();

    // Creation rule of every manager other than this one: the manager's Init
    // goes on the initialisation list while its InitFromGameManager is set. In
    // a scene without a game manager the flag is cleared instead, so the
    // manager falls back to its own start.
    template <auto Init, class T> static void EnlistInit(T* manager) {
        if (!manager->InitFromGameManager) return;
        if (GameManager* gm = Instance()) {
            gm->m_InitAllBehavior.add(CallbackList::bind<Init>(manager));
            return;
        }
        manager->InitFromGameManager = false;
        reportNoGameManager(*manager, "InitFromGameManager is cleared");
    }

    // The tick contract's join and leave: a join appends the entry to the
    // list of the live game manager; a leave removes the last equal entry and
    // does nothing when there is no live game manager (a scene being torn down).
    static void JoinUpdate(CallbackList::Entry entry);
    static void LeaveUpdate(const CallbackList::Entry& entry);
    static void JoinFixedUpdate(CallbackList::Entry entry);
    static void LeaveFixedUpdate(const CallbackList::Entry& entry);

private:
    static GameManager* InstanceFor(const engine::Component& who);
    static GameManager* LiveForLeave();
    static void reportNoGameManager(const engine::Component& who, const char* consequence);
    // The player's side of both hand-offs: body, collider, input and
    // locomotion follow whether a vehicle has taken over.
    void handOverPlayer(bool toVehicle);
    // The player's input component, looked up on the player if not yet known.
    ControllerInputManager& controller();
    // The live part of the scene in `role` that follows the hand-offs, or none:
    // the one found before while it lives, otherwise the first active one.
    IPlayerHandOff* follower(IPlayerHandOff::Role role);
    // Tells the cameras, then the HUD; `vehicle` names what they switch to.
    void tellFollowers(void (IPlayerHandOff::*change)(bool), bool value, const char* vehicle);

    engine::Ref<engine::Component> followers_[2];
};

} // namespace game
