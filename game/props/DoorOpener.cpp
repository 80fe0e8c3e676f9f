/*
 * Swings a part between its closed rotation and OpenAngle over Duration seconds. Open and Close
 * both go through swingTo, which gets the part from hinge(), works out the target and starts Swing
 * to move there frame by frame. Targets are measured from the remembered closed rotation, so
 * repeated swings do not add up.
 */
#include "game/props/DoorOpener.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>

namespace game {

void DoorOpener::registerType(engine::TypeRegistry& registry) {
    registry.add<DoorOpener>("DoorOpener")
        .field("Root", &DoorOpener::Root)
        .field("Door", &DoorOpener::Door)
        .field("OpenAngle", &DoorOpener::OpenAngle)
        .field("Duration", &DoorOpener::Duration)
        .op("Open", &DoorOpener::Open)
        .op("Close", &DoorOpener::Close);
}

void DoorOpener::Open() {
    swingTo(OpenAngle);
}

void DoorOpener::Close() {
    swingTo(0);
}

engine::Transform* DoorOpener::hinge() {
    if (engine::GameObject* door = found_.get()) return &door->transform();
    engine::GameObject* root = Root.get();
    engine::Transform* t = root ? root->transform().find(Door) : nullptr;
    if (!t) {
        log().error("DoorOpener on " + gameObject().path() + ": no door \"" + Door + "\" under " +
                        (root ? root->path() : std::string("(no root)")),
                    &gameObject());
        return nullptr;
    }
    // Remembered only on success, so a failed lookup is tried again on the next call.
    found_ = &t->gameObject();
    closed_ = t->localRotation();
    return t;
}

void DoorOpener::swingTo(float angle) {
    engine::Transform* t = hinge();
    if (!t) return;
    const engine::Quat target = closed_ * engine::Quat::euler(0, angle, 0);
    // Two swings at once would write the same rotation. The new one starts from where the part
    // stands now and takes the full Duration, even for a short way.
    stopAllRoutines();
    // Jumps straight to the target, and keeps Swing from dividing by zero.
    if (Duration <= 0) {
        t->setLocalRotation(target);
        return;
    }
    startRoutine(Swing(t->localRotation(), target));
}

engine::Routine DoorOpener::Swing(engine::Quat from, engine::Quat to) {
    float elapsed = 0;
    for (;;) {
        // Fetched again after each wait, since the part may be gone by the next frame.
        engine::GameObject* door = found_.get();
        if (!door) co_return;
        elapsed += world().time().deltaTime;
        // With Duration 2, after 0.5 s t is 0.25 and eased is about 0.16; the cap at 1 makes the
        // last step end on the target.
        const float t = std::min(1.0f, elapsed / Duration);
        // Eased at both ends, as a door is pushed and comes to rest.
        const float eased = t * t * (3 - 2 * t);
        door->transform().setLocalRotation(engine::Quat::slerp(from, to, eased));
        if (t >= 1) co_return;
        co_await engine::NextFrame();
    }
}

} // namespace game
