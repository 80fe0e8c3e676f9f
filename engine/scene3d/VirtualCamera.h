#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

#include <cstdint>

namespace engine {

class Transform;
class TypeRegistry;

// Where the camera should be, as one virtual camera sees it.
struct CameraPose {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;
};

// A candidate camera placement. The CameraBrain on the real camera puts it on the
// enabled, active virtual camera with the highest priority (ties: the most
// recently enabled), blending between them when that changes.
class VirtualCamera : public Component {
public:
    int32_t priority = 10;
    // The camera sits at follow's position plus offset (its own position without one)...
    Ref<Transform> follow;
    // ...and looks at lookAt's position (keeps its own rotation without one).
    Ref<Transform> lookAt;
    Vec3 offset;
    // The offset turns with follow's heading (a camera that stays behind a car)
    // instead of keeping to the world axes.
    bool followHeading = false;
    float fieldOfView = 60;
    // The brain jumps to this camera when it becomes live instead of blending
    // (the shots of a cutscene cut).
    bool cutIn = false;

    // Where this camera wants the real camera this frame.
    virtual CameraPose pose() const;
    // Brings the camera's own state up to the frame (an orbit, say); the brain
    // calls it once a frame on every enabled camera before it picks the live one.
    virtual void updateCamera(float deltaTime) { (void)deltaTime; }
    // The point the camera has to keep in view (lookAt's position); false for a
    // camera that looks where it is turned.
    virtual bool subject(Vec3& point) const;
    // The character the camera is framing: follow, else the object lookAt sits on.
    Transform* subjectBody() const;
    // Grows each time a virtual camera of this engine is enabled; breaks priority ties.
    uint64_t enableOrder() const { return enableOrder_; }

    void onEnable() override;
    void onDisable() override;

    static void registerType(TypeRegistry& registry);

private:
    uint64_t enableOrder_ = 0;
};

} // namespace engine
