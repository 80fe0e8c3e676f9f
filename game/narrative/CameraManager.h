#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/IPlayerHandOff.h"
#include "game/core/Manager.h"
#include "game/core/TickedWhileEnabled.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GameManager;

// The player's camera rig. Which camera is live follows whether the player
// walks, drives or rides: the free-look camera on foot, the car or bike
// camera in a vehicle. The flags stand for the enabled state of those cameras.
class CameraManager : public TickedWhileEnabled<CameraManager, Manager<CameraManager>>,
                      public IPlayerHandOff {
public:
    float Senstivity = 0.5f;

    // Run-time state.
    engine::Ref<GameManager> gameManager;
    bool MainCameraLive = true;
    bool CarCameraLive = false;
    bool BikeCameraLive = false;

    static void registerType(engine::TypeRegistry& r);

    void Init();
    void Drive(bool isDrive) override;
    void Ride(bool isRide) override;

    // Ticked by the game manager while enabled: the camera input check.
    void TickUpdate() override;
    Role handOffRole() const override { return Role::Cameras; }
};

} // namespace game
