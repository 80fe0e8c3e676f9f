#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vec2.h"
#include "engine/reflect/EnumNames.h"
#include "engine/scene3d/VirtualCamera.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class TypeRegistry;

// How the real camera moves to a newly live virtual camera: the shape of the
// weight of the new view over the blend's time.
enum class CameraBlendStyle {
    Cut,       // jump at once
    EaseInOut, // slow start, slow end
    EaseIn,    // slow start, steady end
    EaseOut,   // steady start, slow end
    HardIn,    // slow start, speeding up into the new view
    HardOut,   // fast start, slowing into the new view
    Linear,    // steady
    Custom,    // the brain's blendCurve
};

template <> struct EnumNames<CameraBlendStyle> { static std::vector<std::pair<std::string, int>> get(); };

// Sits on the real camera's object. Each lateUpdate it lets every enabled virtual
// camera catch up with the frame (VirtualCamera::updateCamera), picks the live one
// (see VirtualCameraRegistry::live), places its object there and sets the field of
// view of the Camera beside it. When the live camera changes it blends position,
// rotation and field of view from where the camera is to the new one's moving pose
// over blendTime, shaped by blendStyle, or jumps at once with Cut. The very first
// live camera, one that follows a time with none, and one marked cutIn are always a
// cut, unless code asked for a particular blend for that switch (setNextBlend).
class CameraBrain : public Component {
public:
    CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;
    float blendTime = 2; // game seconds
    // The Custom style's weight: (time share 0..1, weight) keys in increasing time,
    // joined by straight lines and held flat beyond the first and last key. Without
    // keys a Custom blend is linear.
    std::vector<Vec2> blendCurve;

    VirtualCamera* liveCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }
    // Share of the current blend's time gone by, 0..1 (1 when not blending).
    float blendProgress() const;
    // The field of view the brain last applied.
    float fieldOfView() const { return fieldOfView_; }

    // The next switch to `to` (to any camera when null) blends with this style, time
    // and curve instead of the defaults, whatever the camera's cutIn says. The
    // request waits until that switch happens; a later request replaces it.
    void setNextBlend(VirtualCamera* to, CameraBlendStyle style, float time, std::vector<Vec2> curve = {});
    void clearNextBlend() { override_.pending = false; }
    bool hasNextBlend() const { return override_.pending; }

    // The weight of the new view at time share t (clamped to 0..1) of a blend.
    static float blendWeight(CameraBlendStyle style, float t, std::span<const Vec2> curve = {});
    // Smooth step: 0 at 0, 1 at 1, 0.5 at 0.5, with zero slope at both ends.
    static float easeInOut(float t) { return blendWeight(CameraBlendStyle::EaseInOut, t); }

    void lateUpdate() override;

    static void registerType(TypeRegistry& registry);

private:
    struct NextBlend {
        bool pending = false;
        bool anyCamera = false;
        Ref<VirtualCamera> to;
        CameraBlendStyle style = CameraBlendStyle::Cut;
        float time = 0;
        std::vector<Vec2> curve;
    };

    void startSwitch(VirtualCamera& next, bool hadLive);
    void apply(const CameraPose& pose);

    Ref<VirtualCamera> live_;
    bool blending_ = false;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    CameraBlendStyle activeStyle_ = CameraBlendStyle::EaseInOut;
    std::vector<Vec2> activeCurve_;
    CameraPose from_;
    float fieldOfView_ = 60;
    NextBlend override_;
};

} // namespace engine
