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
// The heights above the vehicle's base at which the way out must be clear (a
// low fence, then a wall at head height), the tallest step a standing player
// may find at an exit, and how far below the base the floor may lie there (a
// lawn lower than the road).
constexpr float WayOutLow = 0.6f;
constexpr float WayOutHigh = 1.4f;
constexpr float StepUp = 0.4f;
constexpr float FloorBelow = 0.6f;
// Where a player boxed in on every side is put: above the roof.
constexpr float OnTop = 2.2f;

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
        .field("GetInButton", &VehicleSeat::GetInButton)
        .field("Reach", &VehicleSeat::Reach)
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

void VehicleSeat::update() {
    engine::GameObject* button = GetInButton.get();
    if (!button) return;
    GameManager* gm = GameManager::Instance();
    engine::Animator* p = gm ? gm->Player.get() : nullptr;
    bool near = p && !seated_ && !gm->PlayerisDriving && !gm->PlayerisRiding &&
                engine::Vec3::distance(p->transform().position(), transform().position()) <= Reach;
    if (button->activeSelf() != near) button->setActive(near);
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
    engine::Rigidbody* own = getComponent<engine::Rigidbody>();
    const auto layers = engine::PhysicsSettings::DefaultRaycastLayers;
    const auto triggers = engine::QueryTriggerInteraction::Ignore;
    engine::RaycastHit hit;
    // Stepping out from the middle of the vehicle: nothing but the vehicle itself
    // may stand between it and the spot, low down or at head height.
    for (float height : {WayOutLow, WayOutHigh}) {
        const engine::Vec3 up{0, height, 0};
        engine::Vec3 from = transform().position() + up;
        const engine::Vec3 way = spot + up - from;
        float left = way.length();
        if (left < 1e-4f) continue;
        const engine::Vec3 direction = way / left;
        // The vehicle's own colliders are passed through: the ball starts again
        // just inside them, where they no longer count.
        for (int passes = 0; passes < 4; ++passes) {
            if (!physics.sphereCast(from, Room, direction, hit, left, layers, triggers)) break;
            if (!own || hit.rigidbody != own) return false;
            float on = hit.distance + 0.01f;
            from = from + direction * on;
            left -= on;
            if (left <= 0) break;
        }
    }
    // Something to stand on, no higher than a step.
    const float drop = StepUp + 0.05f;
    if (!physics.sphereCast(spot + engine::Vec3{0, drop + Room, 0}, Room, engine::Vec3{0, -1, 0}, hit,
                            drop + FloorBelow, layers, triggers))
        return false;
    if (own && hit.rigidbody == own) return false;
    ground = hit.point.y;
    return true;
}

void VehicleSeat::GetOut() {
    // A level that ends on foot as well as in the vehicle calls this either way:
    // a player who is not seated here stays where they are.
    if (!seated_) return;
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
        at = transform().position() + engine::Vec3{0, OnTop, 0};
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
