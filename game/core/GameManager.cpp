/*
 * Runs a gameplay scene's callback lists and moves the player between walking, the car and the
 * bike. The engine's callbacks drive it: awake claims the stored instance, start runs the
 * initialisation list and then both hand-offs with false so play begins on foot, and update and
 * fixedUpdate each run one tick list. A hand-off switches the vehicle, then the player's own
 * components, then the cameras and HUD, and records its flag last; SetControlls later reads those
 * flags to pick whose input to switch. Other components reach the tick lists through the static
 * join and leave functions, which share the stored instance.
 */
#include "game/core/GameManager.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Avatar.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/MotorbikeController.h"
#include "game/characters/ControllerInputManager.h"
#include "game/characters/GroundMechanics.h"
#include "game/core/AnalyticsLog.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/AddsCalling.h"

#include <string>

namespace game {

namespace {

// A reference the level designer must set; a gap is a scene fault reported
// like any missing reference, naming the field.
template <class T> T& required(const engine::Ref<T>& ref, const char* field) {
    // A null get() covers both a reference never set and one whose target is gone; assigned()
    // tells the two apart for the message.
    if (T* target = ref.get()) return *target;
    throw engine::MissingReference(std::string("GameManager: ") + field +
                                   (ref.assigned() ? " was destroyed" : " is not set"));
}

// A component the player object must carry.
template <class T> T& partOfPlayer(const engine::Ref<engine::Animator>& player, const char* typeName) {
    engine::GameObject& object = required(player, "Player").gameObject();
    if (T* part = object.getComponent<T>()) return *part;
    throw engine::MissingReference("GameManager: the player object " + object.path() + " has no " + typeName);
}

} // namespace

void GameManager::registerType(engine::TypeRegistry& r) {
    r.add<GameManager>("GameManager")
        .field("Mobile", &GameManager::Mobile)
        .field("Player", &GameManager::Player)
        .required()
        .field("PlayerAvatars", &GameManager::PlayerAvatars)
        .field("PlayerMeshes", &GameManager::PlayerMeshes)
        .field("Controller", &GameManager::Controller)
        .field("Car", &GameManager::Car)
        .field("Bike", &GameManager::Bike)
        .field("PlayerisDriving", &GameManager::PlayerisDriving)
        .field("PlayerisRiding", &GameManager::PlayerisRiding)
        .op("InitAllBehavior", &GameManager::InitAllBehavior)
        .op<bool>("Drive", &GameManager::Drive)
        .needs({"Car"})
        .op<bool>("Ride", &GameManager::Ride)
        .needs({"Bike"})
        .op<bool>("SetControlls", &GameManager::SetControlls)
        .op<int32_t>("ChangePlayer", &GameManager::ChangePlayer)
        .op<engine::Transform*>("SetPlayerRotationAndPosition", &GameManager::SetPlayerRotationAndPosition)
        .op<engine::Transform*>("UnParent", &GameManager::UnParent)
        .op<float>("TimeScale", &GameManager::TimeScale)
        .op<std::string>("GoogleAnalytic", &GameManager::GoogleAnalytic)
        .op("ShowAdds", &GameManager::ShowAdds)
        .op("RewardedAds", &GameManager::RewardedAds);
}

// claim keeps a live instance that is already stored, so a second game manager does not displace
// the first. Once stored, joins find it without searching the scene.
void GameManager::awake() {
    claim(this);
}

// The order matters: the input component is taken first, the listed managers are initialised next,
// and the hand-offs come last so that cameras and HUD on that list have had their Init before they
// are told anything. Both hand-offs run, so a scene needs Car and Bike set even if the player uses
// neither; an unset one throws MissingReference here.
void GameManager::start() {
    Controller = &partOfPlayer<ControllerInputManager>(Player, "ControllerInputManager");
    InitAllBehavior();
    Drive(false);
    Ride(false);
}

void GameManager::update() {
    m_TickUpdate.run(log(), "TickUpdate");
}

void GameManager::fixedUpdate() {
    m_FixedTickUpdate.run(log(), "FixedTickUpdate");
}

// Mobile and the frame rate are set before the list runs, so an Init can already read them. The
// list is not emptied afterwards: calling this again runs each listed Init again.
void GameManager::InitAllBehavior() {
    Mobile = engine().get<engine::Device>().isMobile();
    world().time().targetFrameRate = 60;
    m_InitAllBehavior.run(log(), "Init");
}

// The body's flag follows toVehicle while the other three take its opposite. A kinematic body is
// not pushed by forces or gravity, so the player does not fall or get shoved while the collider
// and locomotion are off.
void GameManager::handOverPlayer(bool toVehicle) {
    partOfPlayer<engine::Rigidbody>(Player, "Rigidbody").isKinematic = toVehicle;
    partOfPlayer<engine::Collider>(Player, "Collider").setEnabled(!toVehicle);
    controller().CanControl = !toVehicle;
    partOfPlayer<GroundMechanics>(Player, "GroundMechanics").setEnabled(!toVehicle);
}

// The role's number is the index into followers_ (Cameras 0, Hud 1), so a new role needs a larger
// array. A remembered follower is used until it is destroyed; then get() gives null and the scene
// is searched again.
IPlayerHandOff* GameManager::follower(IPlayerHandOff::Role role) {
    engine::Ref<engine::Component>& known = followers_[static_cast<int>(role)];
    if (engine::Component* c = known.get()) return dynamic_cast<IPlayerHandOff*>(c);
    for (IPlayerHandOff* f : world().findAll<IPlayerHandOff>())
        if (f->handOffRole() == role) {
            // IPlayerHandOff is not a Component, so the reference is kept to the component side of
            // the same object; dynamic_cast crosses between the two bases, here and on the way
            // back.
            known = dynamic_cast<engine::Component*>(f);
            return f;
        }
    // Nothing is remembered for an absent role, so each hand-off searches again and picks up a
    // follower that appears later.
    return nullptr;
}

// `change` is IPlayerHandOff::Drive or ::Ride, called through the virtual slot, so one routine
// serves both hand-offs. A missing follower costs a warning and the hand-off goes on.
void GameManager::tellFollowers(void (IPlayerHandOff::*change)(bool), bool value, const char* vehicle) {
    if (IPlayerHandOff* cameras = follower(IPlayerHandOff::Role::Cameras))
        (cameras->*change)(value);
    else
        log().warning(std::string("GameManager: no CameraManager in the scene to switch to the ") + vehicle +
                          " camera",
                      &gameObject());
    if (IPlayerHandOff* hud = follower(IPlayerHandOff::Role::Hud))
        (hud->*change)(value);
    else
        log().warning(std::string("GameManager: no UIManager in the scene to show the ") + vehicle +
                          " controls",
                      &gameObject());
}

// The car is checked before anything on the player changes, so an unset Car throws with the player
// still as they were.
void GameManager::Drive(bool isDrive) {
    required(Car, "Car").canControl = isDrive;
    handOverPlayer(isDrive);
    tellFollowers(&IPlayerHandOff::Drive, isDrive, "car");
    // Set after the followers are told: while their Drive runs, this flag still holds the previous
    // mode.
    PlayerisDriving = isDrive;
}

void GameManager::Ride(bool isRide) {
    required(Bike, "Bike").activeControl = isRide;
    // Runs on getting off as well as on. The index is the one ChangePlayer stored; with none
    // stored it reads as 0, the first character.
    Bike->refreshRider(Util::Store().getInt(Keys::CurrentPlayer));
    handOverPlayer(isRide);
    tellFollowers(&IPlayerHandOff::Ride, isRide, "bike");
    PlayerisRiding = isRide;
}

void GameManager::SetControlls(bool value) {
    // The input of the mode the player is in: seated in a vehicle the on-foot
    // input stays off, and the vehicle's own controls follow `value`.
    controller().CanControl = value && !PlayerisDriving && !PlayerisRiding;
    // While driving, SetControlls(true) gives CanControl = true && !true = false and sets the
    // car's canControl to true; the bike is left alone. A vehicle that is gone is skipped here,
    // where required would throw.
    if (PlayerisDriving)
        if (engine::CarController* car = Car.get()) car->canControl = value;
    if (PlayerisRiding)
        if (engine::MotorbikeController* bike = Bike.get()) bike->activeControl = value;
}

ControllerInputManager& GameManager::controller() {
    // Taken from the player at start; a call that comes earlier (the HUD
    // focusing, a hand-off from another component's start) takes it then.
    if (!Controller) Controller = &partOfPlayer<ControllerInputManager>(Player, "ControllerInputManager");
    return *Controller;
}

// The index must fit both lists, since one number selects avatar and mesh. With 3 avatars and 2
// meshes, index 2 passes the first size test but fails the second, so it is logged and neither the
// model nor the stored choice changes.
void GameManager::ChangePlayer(int32_t index) {
    auto slot = static_cast<size_t>(index);
    if (index < 0 || slot >= PlayerAvatars.size() || slot >= PlayerMeshes.size()) {
        log().error("GameManager: ChangePlayer(" + std::to_string(index) +
                        ") names no character; there are " + std::to_string(PlayerMeshes.size()) +
                        " models and " + std::to_string(PlayerAvatars.size()) + " avatars",
                    &gameObject());
        return;
    }
    Player->avatar = nullptr;
    // Stored so that Ride can hand the same index to the bike's rider.
    Util::Store().setInt(Keys::CurrentPlayer, index);
    // Switching every mesh off first means the previously shown character need not be known.
    for (auto& mesh : PlayerMeshes)
        mesh->setActive(false);
    Player->avatar = PlayerAvatars[slot];
    PlayerMeshes[slot]->setActive(true);
}

void GameManager::SetPlayerRotationAndPosition(engine::Transform* t) {
    if (!t) {
        log().warning("GameManager: SetPlayerRotationAndPosition without a target transform", &gameObject());
        return;
    }
    Player->transform().setPositionAndRotation(t->position(), t->rotation());
}

void GameManager::UnParent(engine::Transform* t) {
    if (!t) {
        log().warning("GameManager: UnParent without a transform", &gameObject());
        return;
    }
    t->setParent(nullptr, true);
}

void GameManager::TimeScale(float time) {
    world().time().timeScale = time;
}

void GameManager::GoogleAnalytic(std::string Msg) {
    logAnalytic(log(), Msg);
}

// "ShowingAdd" marks the attempt and "ShowAdds" a call that threw. The exception stops here, so a
// failing ad does not reach whatever triggered it.
void GameManager::ShowAdds() {
    log().info("ShowingAdd");
    try {
        AddsCalling::Show_Ads();
    } catch (...) {
        log().info("ShowAdds");
    }
}

void GameManager::RewardedAds() {
    log().info("ShowingRewardedVideo");
    try {
        AddsCalling::Show_Rewarded_Ads();
    } catch (...) {
        log().info("RewardedAds");
    }
}

GameManager* GameManager::InstanceFor(const engine::Component& who) {
    if (GameManager* live = _Instance.get()) return live;
    // The same search as Instance(), in the caller's own world.
    GameManager* found = who.world().findFirstExact<GameManager>();
    // Stored even when nothing was found; the next join then searches again, so a game manager
    // that appears later is still picked up.
    _Instance = engine::Ref<GameManager>(found);
    return found;
}

// A leave needs no search: entries are only ever added to the stored live
// instance (a join searches and stores first), so when the stored one is gone
// no live game manager holds the entry. This keeps a scene teardown from
// walking the scene once per leaving component, and never touches a world
// that is being destroyed.
GameManager* GameManager::LiveForLeave() {
    return _Instance.get();
}

// The entry's target must not be null: it supplies the world to search and the name in the
// warning. Without a game manager the entry is dropped, not queued, so the component has to join
// again to tick.
void GameManager::JoinUpdate(CallbackList::Entry entry) {
    if (GameManager* gm = InstanceFor(*entry.target))
        gm->m_TickUpdate.add(std::move(entry));
    else
        reportNoGameManager(*entry.target, "it does not tick");
}

void GameManager::LeaveUpdate(const CallbackList::Entry& entry) {
    if (GameManager* gm = LiveForLeave()) gm->m_TickUpdate.remove(entry);
}

void GameManager::JoinFixedUpdate(CallbackList::Entry entry) {
    if (GameManager* gm = InstanceFor(*entry.target))
        gm->m_FixedTickUpdate.add(std::move(entry));
    else
        reportNoGameManager(*entry.target, "it does not tick");
}

void GameManager::LeaveFixedUpdate(const CallbackList::Entry& entry) {
    if (GameManager* gm = LiveForLeave()) gm->m_FixedTickUpdate.remove(entry);
}

void GameManager::reportNoGameManager(const engine::Component& who, const char* consequence) {
    who.log().warning(std::string(who.typeName()) + " on " + who.gameObject().path() +
                          ": no GameManager in the scene; " + consequence,
                      &who.gameObject());
}

} // namespace game
