#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene3d/VirtualCamera.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class TypeRegistry;

// How the real camera moves to a newly live virtual camera.
enum class CameraBlendStyle { Cut, EaseInOut };

template <> struct EnumNames<CameraBlendStyle> { static std::vector<std::pair<std::string, int>> get(); };

// Sits on the real camera's object. Each lateUpdate it picks the live virtual camera
// (see VirtualCameraRegistry::live) and places its object there, and sets the field of
// view of the Camera beside it. When the live camera changes it blends position,
// rotation and field of view from where the camera is to the new one's moving pose
// over blendTime (eased in and out), or jumps at once with Cut. The very first live
// camera, one that follows a time with none, and one marked cutIn are always a cut.
class CameraBrain : public Component {
public:
    CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;
    float blendTime = 2; // game seconds

    VirtualCamera* liveCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }
    // Share of the current blend's time gone by, 0..1 (1 when not blending).
    float blendProgress() const;
    // The field of view the brain last applied.
    float fieldOfView() const { return fieldOfView_; }

    // Smooth step: 0 at 0, 1 at 1, 0.5 at 0.5, with zero slope at both ends.
    static float easeInOut(float t);

    void lateUpdate() override;

    static void registerType(TypeRegistry& registry);

private:
    void apply(const CameraPose& pose);

    Ref<VirtualCamera> live_;
    bool blending_ = false;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    CameraPose from_;
    float fieldOfView_ = 60;
};

} // namespace engine
