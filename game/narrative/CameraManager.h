#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/IUpdateOptimizer.h"
#include "game/core/ManagerSingleton.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GameManager;

// The player's camera rig. Which camera is live follows whether the player
// walks, drives or rides: the free-look camera on foot, the car or bike
// camera in a vehicle. The flags stand for the enabled state of those cameras.
class CameraManager : public engine::Component,
                      public ManagerSingleton<CameraManager>,
                      public IUpdateOptimizer {
public:
    bool InitFromGameManager = true;
    float Senstivity = 0.5f;

    // Run-time state.
    engine::Ref<GameManager> gameManager;
    bool MainCameraLive = true;
    bool CarCameraLive = false;
    bool BikeCameraLive = false;

    static void registerType(engine::TypeRegistry& r);

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

    void Init();
    void Drive(bool isDrive);
    void Ride(bool isRide);

    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
};

} // namespace game
