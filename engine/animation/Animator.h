#pragma once

#include "engine/core/Component.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Avatar;
class TypeRegistry;

// Plays animation on the object's character model. The avatar maps the
// animation onto the model's skeleton; without one nothing is driven. Until
// controllers are loaded it keeps the parameters and the state asked for, so
// the components that drive it can be played and checked.
class Animator : public Component {
public:
    std::shared_ptr<Avatar> avatar;
    // Moves the object by the root motion when no component takes it.
    bool applyRootMotion = true;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Plays the named state; layer -1 picks the first layer that has it.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    std::string_view currentStateName(int layer = 0) const;

    static void registerType(TypeRegistry& registry);

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::string state_;
};

} // namespace engine
