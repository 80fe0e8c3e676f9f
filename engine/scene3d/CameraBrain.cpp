#include "engine/scene3d/CameraBrain.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/VirtualCameraRegistry.h"

namespace engine {

std::vector<std::pair<std::string, int>> EnumNames<CameraBlendStyle>::get() {
    return {{"Cut", static_cast<int>(CameraBlendStyle::Cut)},
            {"EaseInOut", static_cast<int>(CameraBlendStyle::EaseInOut)}};
}

float CameraBrain::easeInOut(float t) {
    t = mathf::clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

float CameraBrain::blendProgress() const {
    if (!blending_ || blendDuration_ <= 0) return 1.0f;
    return mathf::clamp01(blendElapsed_ / blendDuration_);
}

void CameraBrain::lateUpdate() {
    VirtualCamera* next = engine().get<VirtualCameraRegistry>().live();
    if (!next) {
        // Nothing to follow: the camera stays where it is.
        live_.reset();
        blending_ = false;
        return;
    }
    if (next != live_.get()) {
        // A handle that is set but gone still counts: its camera was live last frame.
        bool hadLive = live_.assigned();
        live_ = next;
        blending_ = hadLive && !next->cutIn && blendStyle == CameraBlendStyle::EaseInOut && blendTime > 0;
        if (blending_) {
            blendElapsed_ = 0;
            blendDuration_ = blendTime;
            auto* camera = getComponent<Camera>();
            from_ = {transform().position(), transform().rotation(),
                     camera ? camera->fieldOfView : fieldOfView_};
        }
    } else if (blending_) {
        blendElapsed_ += world().time().deltaTime;
        if (blendElapsed_ >= blendDuration_) blending_ = false;
    }

    CameraPose target = next->pose();
    if (!blending_) {
        apply(target);
        return;
    }
    float w = easeInOut(blendElapsed_ / blendDuration_);
    apply({Vec3::lerpUnclamped(from_.position, target.position, w),
           Quat::slerpUnclamped(from_.rotation, target.rotation, w),
           from_.fieldOfView + (target.fieldOfView - from_.fieldOfView) * w});
}

void CameraBrain::apply(const CameraPose& pose) {
    transform().setPositionAndRotation(pose.position, pose.rotation);
    fieldOfView_ = pose.fieldOfView;
    if (auto* camera = getComponent<Camera>()) camera->fieldOfView = pose.fieldOfView;
}

void CameraBrain::registerType(TypeRegistry& registry) {
    registry.add<CameraBrain>("CameraBrain")
        .field("blendStyle", &CameraBrain::blendStyle)
        .field("blendTime", &CameraBrain::blendTime);
}

} // namespace engine
