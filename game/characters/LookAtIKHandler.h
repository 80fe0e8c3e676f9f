#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/TickedWhileEnabled.h"

namespace engine {
class Camera;
class LookAtIK;
class TypeRegistry;
} // namespace engine

namespace game {

// Fades the character's look-at in while the camera stands off to the side
// of or behind the character (outside the front cone viewAngle wide), and out
// while it stands in front, at most a full fade per half second.
class LookAtIKHandler : public TickedWhileEnabled<LookAtIKHandler> {
public:
    engine::Ref<engine::Transform> camera;
    float viewAngle = 150;
    engine::Ref<engine::LookAtIK> LIK;
    bool look = false;
    float w = 0;

    static void registerType(engine::TypeRegistry& r);

    void start() override;

    void TickUpdate() override;
};

} // namespace game
