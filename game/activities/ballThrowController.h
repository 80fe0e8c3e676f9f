#pragma once

#include "engine/animation/Animator.h"
#include "engine/content/Template.h"
#include "engine/core/Component.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <memory>

namespace engine {
class TypeRegistry;
}

namespace game {

// The thrower of the ball-throw game: turns between two yaw limits with the
// horizontal drag, aims along its camera and throws a copy of the projectile
// template when its throw animation releases. Hits count down
// completionThershold; reaching exactly zero fires onComplete once. The hits
// so far show on hitsText as "Hits: 1/3".
class ballThrowController : public engine::Component {
public:
    static constexpr float MinYaw = 168.05f;
    static constexpr float MaxYaw = 214.25f;

    engine::Ref<engine::GameObject> ballCamera;
    // What the aiming camera looked at this frame (no collider when nothing).
    engine::RaycastHit ray;
    std::shared_ptr<engine::Template> instBalPrefab;
    engine::Ref<engine::Transform> instPoint;
    // Degrees turned per screen width of horizontal drag, whatever the frame rate
    // and the screen's pixel count: 116 turns the full arc in 40% of the width.
    float senstivity = 116;
    engine::Ref<engine::Text> hitsText;
    engine::EventList onComplete;
    int32_t completionThershold = 0;

    void start() override;
    void update() override;

    // Starts a throw, as the space key does; the throw animation's release
    // calls throwDone. Pressed again while throwing it changes nothing.
    void Throw();
    void throwDone();
    void checkCompletion();
    void cameraMove();

    float yaw() const { return lookAngles.y; }
    bool isThrowing() const { return throwing_; }

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Ref<engine::Animator> anim;
    engine::Vec3 lookDir;
    engine::Vec2 lookAngles;
    engine::Quat defRot;
    bool throwing_ = false;
    int32_t hits_ = 0;
    int32_t hitsNeeded_ = 0;

    void showHits();
};

} // namespace game
