#include "game/narrative/CameraManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace game {

void CameraManager::registerType(engine::TypeRegistry& r) {
    r.add<CameraManager>("CameraManager")
        .field("InitFromGameManager", &CameraManager::InitFromGameManager)
        .field("Senstivity", &CameraManager::Senstivity)
        .op("Init", &CameraManager::Init)
        .op<bool>("Drive", &CameraManager::Drive)
        .op<bool>("Ride", &CameraManager::Ride)
        .op("AddUpdate", &CameraManager::AddUpdate)
        .op("RemoveUpdate", &CameraManager::RemoveUpdate)
        .op("TickUpdate", &CameraManager::TickUpdate);
}

void CameraManager::awake() {
    claim(this);
    GameManager::EnlistInit<&CameraManager::Init>(this);
}

void CameraManager::start() {
    if (!InitFromGameManager) Init();
}

void CameraManager::onEnable() {
    AddUpdate();
}

void CameraManager::onDisable() {
    RemoveUpdate();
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

void CameraManager::AddUpdate() {
    GameManager::JoinUpdate(CallbackList::bindTick(this));
}

void CameraManager::RemoveUpdate() {
    GameManager::LeaveUpdate(CallbackList::bindTick(this));
}

// The orbit input check arrives with the touch input facility.
void CameraManager::TickUpdate() {}

} // namespace game
