#include "engine/animation/Animator.h"

#include "engine/animation/Avatar.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end())
        bools_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Play(std::string_view state, int, float) {
    state_ = std::string(state);
}

std::string_view Animator::currentStateName(int) const {
    return state_;
}

void Animator::registerType(TypeRegistry& registry) {
    registry.add<Animator>("Animator")
        .field("avatar", &Animator::avatar)
        .field("applyRootMotion", &Animator::applyRootMotion);
}

} // namespace engine
