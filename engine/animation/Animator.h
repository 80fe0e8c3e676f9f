#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {

class Avatar;
class TypeRegistry;

// Plays animation on the object's character model. The avatar maps the
// animation onto the model's skeleton; without one nothing is driven.
class Animator : public Component {
public:
    std::shared_ptr<Avatar> avatar;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
