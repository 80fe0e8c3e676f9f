#include "game/characters/VehicleSeat.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

#include <functional>

namespace game {

namespace {
// How high above an exit the room check starts, and how far below it may find
// the floor (a kerb down, a lawn lower than the road).
constexpr float CheckHeight = 2.2f;
constexpr float FloorBelow = 0.6f;
// The tallest step a standing player may find under an exit.
constexpr float StepUp = 0.4f;

engine::GameObject* findByName(engine::Transform& t, std::string_view name) {
    for (size_t i = 0; i < t.childCount(); ++i) {
        engine::Transform* c = t.child(i);
        if (c->gameObject().name() == name) return &c->gameObject();
        if (engine::GameObject* found = findByName(*c, name)) return found;
    }
    return nullptr;
}
} // namespace

void VehicleSeat::registerType(engine::TypeRegistry& registry) {
    registry.add<VehicleSeat>("VehicleSeat")
        .field("Seat", &VehicleSeat::Seat)
        .field("SeatNode", &VehicleSeat::SeatNode)
        .field("SeatState", &VehicleSeat::SeatState)
        .field("FootState", &VehicleSeat::FootState)
        .field("Exits", &VehicleSeat::Exits)
        .field("Room", &VehicleSeat::Room)
        .op("GetIn", &VehicleSeat::GetIn)
        .op("GetOut", &VehicleSeat::GetOut);
}

engine::GameObject* VehicleSeat::seat() {
    if (engine::GameObject* s = Seat.get()) return s;
    if (engine::GameObject* s = findByName(transform(), SeatNode)) {
        Seat = s;
        return s;
    }
    log().error("VehicleSeat on " + gameObject().path() + ": no Seat set and no \"" + SeatNode +
                    "\" below it",
                &gameObject());
    return nullptr;
}

engine::GameObject* VehicleSeat::player() {
    GameManager* gm = GameManager::Instance();
    engine::Animator* a = gm ? gm->Player.get() : nullptr;
    if (!a) log().error("VehicleSeat on " + gameObject().path() + ": no player to seat", &gameObject());
    return a ? &a->gameObject() : nullptr;
}

void VehicleSeat::play(const std::string& state) {
    if (state.empty()) return;
    if (GameManager* gm = GameManager::Instance())
        if (engine::Animator* a = gm->Player.get()) a->Play(state);
}

void VehicleSeat::GetIn() {
    engine::GameObject* s = seat();
    engine::GameObject* p = player();
    if (!s || !p) return;
    GameManager::Instance()->SetPlayerRotationAndPosition(&s->transform());
    p->transform().setParent(&s->transform(), true);
    play(SeatState);
    seated_ = true;
}

bool VehicleSeat::hasRoom(engine::Vec3 spot, float& ground) {
    auto& physics = engine().get<engine::PhysicsWorld>();
    engine::RaycastHit hit;
    const engine::Vec3 from = spot + engine::Vec3{0, CheckHeight, 0};
    if (!physics.sphereCast(from, Room, engine::Vec3{0, -1, 0}, hit, CheckHeight + FloorBelow - Room,
                            engine::PhysicsSettings::DefaultRaycastLayers,
                            engine::QueryTriggerInteraction::Ignore))
        return false; // no floor to stand on
    // The vehicle itself, a wall, a fence or a parked car where the player would stand.
    engine::Rigidbody* own = getComponent<engine::Rigidbody>();
    if (own && hit.rigidbody == own) return false;
    if (hit.point.y > spot.y + StepUp) return false;
    ground = hit.point.y;
    return true;
}

void VehicleSeat::GetOut() {
    engine::GameObject* p = player();
    if (!p) return;
    GameManager::Instance()->UnParent(&p->transform());
    seated_ = false;
    engine().get<engine::PhysicsWorld>().syncTransforms();
    lastExit_ = -1;
    engine::Vec3 at = transform().position();
    float ground = at.y;
    for (size_t i = 0; i < Exits.size(); ++i) {
        engine::Vec3 spot = transform().transformPoint(Exits[i]);
        if (hasRoom(spot, ground)) {
            lastExit_ = static_cast<int>(i);
            at = {spot.x, ground, spot.z};
            break;
        }
    }
    if (lastExit_ < 0) {
        // Boxed in on every side: out through the roof rather than inside the car.
        log().warning("VehicleSeat on " + gameObject().path() +
                          ": no room at any exit; the player gets out on top",
                      &gameObject());
        at = transform().position() + engine::Vec3{0, CheckHeight, 0};
    }
    engine::Vec3 heading = transform().forward();
    heading.y = 0;
    engine::Quat facing = heading.sqrLength() > 1e-6f ? engine::Quat::lookRotation(heading.normalized())
                                                      : p->transform().rotation();
    p->transform().setPositionAndRotation(at, facing);
    if (auto* body = p->getComponent<engine::Rigidbody>()) body->velocity = engine::Vec3{};
    play(FootState);
}

} // namespace game
