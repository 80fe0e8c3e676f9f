/*
 * Caches an animator in start and plays nameAnim on it straight away; playAnim serves both that
 * first play and later requests by name.
 */
#include "game/activities/overAnim.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void overAnim::start() {
    anim = engine::Ref<engine::Animator>(getComponent<engine::Animator>());
    playAnim(nameAnim);
}

void overAnim::playAnim(std::string name) {
    // Requests made before start has run find no animator and are dropped.
    if (anim) anim->Play(name);
}

void overAnim::registerType(engine::TypeRegistry& registry) {
    registry.add<overAnim>("overAnim")
        .field("nameAnim", &overAnim::nameAnim)
        .op<std::string>("playAnim", &overAnim::playAnim);
}

} // namespace game
