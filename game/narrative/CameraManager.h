#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/IPlayerHandOff.h"
#include "game/core/Manager.h"
#include "game/core/TickedWhileEnabled.h"
#include "game/narrative/BlendDefinition.h"

#include <vector>

namespace engine {
class Animator;
class Camera;
class CameraBrain;
class FreeLookCamera;
class TypeRegistry;
class VirtualCamera;
class World;
} // namespace engine

namespace game {

class GameManager;

// The player's camera rig: the output camera with its brain, the free-look
// camera that orbits the player on foot, and the car and bike cameras. Each
// frame it turns the look axes and touch drags into the free-look camera's
// orbit input; Drive and Ride cut between the free-look camera and a vehicle's.
class CameraManager : public TickedWhileEnabled<CameraManager, Manager<CameraManager>>,
                      public IPlayerHandOff {
public:
    // Touch drags right of width / TouchBoundaryDivisor orbit; the rest of the
    // screen belongs to the movement controls.
    static constexpr float TouchBoundaryDivisor = 2.5f;
    // Orbit input per pixel of a finger's movement.
    static constexpr float TouchScale = 0.1f;
    // The state the animators play for a shake.
    static constexpr const char* ShakeState = "HitCamera";
    // The layer drawn only near the camera, and how near.
    static constexpr int NearLayer = 11;
    static constexpr float NearLayerCullDistance = 35;

    engine::Ref<engine::CameraBrain> CameraBrain;
    engine::Ref<engine::FreeLookCamera> MainCamera;
    engine::Ref<engine::VirtualCamera> CarCamera;
    engine::Ref<engine::VirtualCamera> BikeCamera;
    std::vector<engine::Ref<engine::Animator>> CameraAnimators;
    float Senstivity = 0.5f;

    // Run-time state.
    engine::Ref<engine::Camera> camera;
    engine::Ref<GameManager> gameManager;
    // Vehicle switches always cut.
    BlendDefinition BlendMode{engine::CameraBlendStyle::Cut, 1};
    // The rig's mode: on foot, driving or riding.
    bool MainCameraLive = true;
    bool CarCameraLive = false;
    bool BikeCameraLive = false;

    static void registerType(engine::TypeRegistry& r);

    void Init();
    void Drive(bool isDrive) override;
    void Ride(bool isRide) override;
    void Shake();
    // Sets the free-look camera's heading at once.
    void CameraRotateTo(float X);
    void BlendModeChange(const BlendDefinition& Blend);
    void AddCameraAnimator(engine::Animator* a);
    // The set brain, else the first one in the scene.
    engine::CameraBrain* brain();
    // The scene's output brain: the camera manager's when there is one, else
    // the first brain in the scene.
    static engine::CameraBrain* sceneBrain(engine::World& world);

    // Ticked by the game manager while enabled: the camera input check.
    void TickUpdate() override;
    void CameraInputCheck();
    Role handOffRole() const override { return Role::Cameras; }

private:
    void switchVehicleCamera(engine::VirtualCamera* vehicleCamera, bool inVehicle);
    void blendModeChangeOperation(engine::CameraBlendStyle style);
};

} // namespace game
