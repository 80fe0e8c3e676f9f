#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec3.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// A UI element that stands over a point of the world: each frame it moves to
// where the drawing camera shows `target` (raised by `offset`, in metres) on
// its parent's rectangle, so a name stays over a character whatever the
// screen's shape. Off screen or behind the camera it moves out of sight.
class NameTag : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    engine::Vec3 offset{0, 1.9f, 0};

    void lateUpdate() override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
