/*
 * Drives the real camera from whichever virtual camera is live, once per lateUpdate. The registry
 * first updates the virtual cameras and then names the live one; a change goes through
 * startSwitch, which settles style, time and curve and decides between blend and cut. While a
 * blend runs, the start pose saved in from_ is mixed with the live camera's current pose. The
 * result passes the registered guard, if there is one, before apply writes it to the transform and
 * the Camera.
 */
#include "engine/scene3d/CameraBrain.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/CameraPoseGuard.h"
#include "engine/scene3d/VirtualCameraRegistry.h"

namespace engine {

std::vector<std::pair<std::string, int>> EnumNames<CameraBlendStyle>::get() {
    return {{"Cut", static_cast<int>(CameraBlendStyle::Cut)},
            {"EaseInOut", static_cast<int>(CameraBlendStyle::EaseInOut)},
            {"EaseIn", static_cast<int>(CameraBlendStyle::EaseIn)},
            {"EaseOut", static_cast<int>(CameraBlendStyle::EaseOut)},
            {"HardIn", static_cast<int>(CameraBlendStyle::HardIn)},
            {"HardOut", static_cast<int>(CameraBlendStyle::HardOut)},
            {"Linear", static_cast<int>(CameraBlendStyle::Linear)},
            {"Custom", static_cast<int>(CameraBlendStyle::Custom)}};
}

namespace {

// Piecewise linear through the keys, flat outside them.
float curveWeight(std::span<const Vec2> keys, float t) {
    if (keys.empty()) return t;
    if (t < keys.front().x) return keys.front().y;
    for (size_t i = 1; i < keys.size(); ++i) {
        Vec2 a = keys[i - 1], b = keys[i];
        // The first key at or after t closes the segment. Keys (0, 0), (0.5, 0.8), (1, 1) at t
        // 0.25 give 0.8 * 0.25 / 0.5 = 0.4.
        if (t > b.x) continue;
        // Two keys at one time make a step: the later one holds from there.
        if (b.x - a.x <= 0) return b.y;
        return a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x);
    }
    return keys.back().y;
}

} // namespace

// Every shape is a cubic from 0 to 1 that differs in its slope at the two ends
// (0 eases, 1 is steady, 2 is hard): EaseIn 0 then 1, HardIn 0 then 2, and so on.
float CameraBrain::blendWeight(CameraBlendStyle style, float t, std::span<const Vec2> curve) {
    t = mathf::clamp01(t);
    // At t 0.5 the weights are 0.5 for EaseInOut, 0.375 for EaseIn, 0.625 for EaseOut, 0.25 for
    // HardIn and 0.75 for HardOut.
    switch (style) {
    case CameraBlendStyle::Cut:
        return 1.0f;
    case CameraBlendStyle::EaseInOut:
        return t * t * (3.0f - 2.0f * t);
    case CameraBlendStyle::EaseIn:
        return t * t * (2.0f - t);
    case CameraBlendStyle::EaseOut:
        return t * (1.0f + t - t * t);
    case CameraBlendStyle::HardIn:
        return t * t;
    case CameraBlendStyle::HardOut:
        return t * (2.0f - t);
    case CameraBlendStyle::Linear:
        return t;
    case CameraBlendStyle::Custom:
        return curveWeight(curve, t);
    }
    return t;
}

float CameraBrain::blendProgress() const {
    if (!blending_ || blendDuration_ <= 0) return 1.0f;
    return mathf::clamp01(blendElapsed_ / blendDuration_);
}

void CameraBrain::setNextBlend(VirtualCamera* to, CameraBlendStyle style, float time,
                               std::vector<Vec2> curve) {
    override_.pending = true;
    // Kept apart from the handle, so a request whose camera has gone does not turn into one that
    // matches any switch.
    override_.anyCamera = to == nullptr;
    override_.to = to;
    override_.style = style;
    override_.time = time;
    override_.curve = std::move(curve);
}

void CameraBrain::startSwitch(VirtualCamera& next, bool hadLive) {
    CameraBlendStyle style = blendStyle;
    float time = blendTime;
    bool forcedCut = next.cutIn;
    // A request for another camera stays pending, and this switch uses the defaults.
    if (override_.pending && (override_.anyCamera || override_.to.get() == &next)) {
        style = override_.style;
        time = override_.time;
        forcedCut = false;
        activeCurve_ = override_.curve;
        override_.pending = false;
    } else {
        activeCurve_ = blendCurve;
    }
    live_ = &next;
    activeStyle_ = style;
    // Requiring a time above 0 also keeps lateUpdate from dividing by a zero duration.
    blending_ = hadLive && !forcedCut && style != CameraBlendStyle::Cut && time > 0;
    if (!blending_) return;
    blendElapsed_ = 0;
    blendDuration_ = time;
    auto* camera = getComponent<Camera>();
    // Taken from the transform, not from the previous virtual camera, so a switch in the middle of
    // a blend starts from the in-between view without a jump.
    from_ = {transform().position(), transform().rotation(), camera ? camera->fieldOfView : fieldOfView_};
}

void CameraBrain::lateUpdate() {
    auto& registry = engine().get<VirtualCameraRegistry>();
    // Must come before the pose is read below, so that the pose belongs to this frame.
    registry.updateCameras(world().time().frameCount, world().time().deltaTime);
    VirtualCamera* next = registry.live();
    if (!next) {
        // Nothing to follow: the camera stays where it is.
        live_.reset();
        // With live_ reset as well, the next camera to appear counts as having no predecessor and
        // cuts in.
        blending_ = false;
        return;
    }
    if (next != live_.get()) {
        // A handle that is set but gone still counts: its camera was live last frame.
        startSwitch(*next, live_.assigned());
    } else if (blending_) {
        // Time is not added on the frame of the switch itself, so a blend's first frame has
        // elapsed time 0. On reaching the duration the blend ends before the mixing below, and the
        // live pose is used as it is.
        blendElapsed_ += world().time().deltaTime;
        if (blendElapsed_ >= blendDuration_) blending_ = false;
    }

    CameraPose pose = next->pose();
    if (blending_) {
        float w = blendWeight(activeStyle_, blendElapsed_ / blendDuration_, activeCurve_);
        // Unclamped, so a Custom curve may overshoot: weight 1.1 goes a tenth of the way past the
        // target.
        pose = {Vec3::lerpUnclamped(from_.position, pose.position, w),
                Quat::slerpUnclamped(from_.rotation, pose.rotation, w),
                from_.fieldOfView + (pose.fieldOfView - from_.fieldOfView) * w};
    }
    // A blend's path is kept clear too, not only where it ends.
    if (CameraPoseGuard* guard = registry.guard()) pose = guard->guard(*next, pose, getComponent<Camera>());
    apply(pose);
}

void CameraBrain::apply(const CameraPose& pose) {
    transform().setPositionAndRotation(pose.position, pose.rotation);
    // Remembered even without a Camera beside the brain, where startSwitch uses it as the blend's
    // starting value.
    fieldOfView_ = pose.fieldOfView;
    if (auto* camera = getComponent<Camera>()) camera->fieldOfView = pose.fieldOfView;
}

void CameraBrain::registerType(TypeRegistry& registry) {
    registry.add<CameraBrain>("CameraBrain")
        .field("blendStyle", &CameraBrain::blendStyle)
        .field("blendTime", &CameraBrain::blendTime)
        .field("blendCurve", &CameraBrain::blendCurve);
}

} // namespace engine
