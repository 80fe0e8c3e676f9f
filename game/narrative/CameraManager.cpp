#include "game/narrative/CameraManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace game {

void CameraManager::registerType(engine::TypeRegistry& r) {
    auto type = r.add<CameraManager>("CameraManager");
    type.field<bool>("InitFromGameManager", &CameraManager::InitFromGameManager)
        .field("Senstivity", &CameraManager::Senstivity)
        .op("Init", &CameraManager::Init)
        .op<bool>("Drive", &CameraManager::Drive)
        .op<bool>("Ride", &CameraManager::Ride);
    registerTick(type);
}

void CameraManager::Init() {
    gameManager = GameManager::Instance();
}

void CameraManager::Drive(bool isDrive) {
    CarCameraLive = isDrive;
    MainCameraLive = !isDrive;
}

void CameraManager::Ride(bool isRide) {
    BikeCameraLive = isRide;
    MainCameraLive = !isRide;
}

// The orbit input check arrives with the touch input facility.
void CameraManager::TickUpdate() {}

} // namespace game
