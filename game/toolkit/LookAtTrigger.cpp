/*
 * On entry the lookers are turned towards the collider that came in, and then the enter list
 * fires, so its listeners find them already turned. On exit only the exit list fires; the lookers
 * keep their rotation.
 */
#include "game/toolkit/LookAtTrigger.h"

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>

namespace game {

void LookAtTrigger::onTriggerEnter(engine::Collider& other) {
    forEachMatch(other, [&](engine::Collider& c) {
        // Without an enter list there is nothing the turn would lead up to.
        if (OnTriggerEnterEvent.empty()) return;
        engine::Ref<engine::Transform> target(&c.transform());
        for (const auto& looker : Looker)
            if (auto* l = looker.get()) LookAt(target, *l);
        OnTriggerEnterEvent.invoke();
    });
}

void LookAtTrigger::onTriggerExit(engine::Collider& other) {
    forEachMatch(other, [&](engine::Collider&) { OnTriggerExitEvent.invoke(); });
}

void LookAtTrigger::LookAt(const engine::Ref<engine::Transform>& target, engine::Transform& looker) {
    engine::Transform* t = target.get();
    if (!t) return;
    engine::Vec3 direction = t->position() - transform().position();
    direction.y = 0;                            // only the turn about the vertical axis
    if (direction.sqrLength() < 1e-12f) return; // straight above or below: no heading to face
    engine::Quat yaw = engine::Quat::lookRotation(direction.normalized());
    // The share of the turn made in this one call reaches 1 from a frame time of 0.01 s: 1/60 s
    // gives 1.67, capped to 1, while 0.004 s gives 0.4.
    float fraction = std::min(1.0f, world().time().deltaTime * 100);
    // The turn starts from the volume's rotation, not the looker's, so all lookers get the same
    // rotation whatever theirs was.
    looker.setRotation(engine::Quat::slerp(transform().rotation(), yaw, fraction));
}

void LookAtTrigger::registerType(engine::TypeRegistry& registry) {
    registry.add<LookAtTrigger>("LookAtTrigger")
        .field<std::vector<std::string>>("TriggerTags", &LookAtTrigger::TriggerTags)
        .field("Looker", &LookAtTrigger::Looker)
        .field("OnTriggerEnterEvent", &LookAtTrigger::OnTriggerEnterEvent)
        .field("OnTriggerExitEvent", &LookAtTrigger::OnTriggerExitEvent);
}

} // namespace game
