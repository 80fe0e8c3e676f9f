#pragma once

#include "engine/core/Component.h"

namespace engine {

class TypeRegistry;

// The shape an object occupies for the physics step. A disabled collider
// takes no part in contacts; a trigger reports overlaps instead of blocking.
class Collider : public Component {
public:
    bool isTrigger = false;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
