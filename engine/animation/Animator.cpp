#include "engine/animation/Animator.h"

#include "engine/animation/Avatar.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void Animator::registerType(TypeRegistry& registry) {
    registry.add<Animator>("Animator").field("avatar", &Animator::avatar);
}

} // namespace engine
