/*
 * Steers the free-look camera from the player's input and switches between it and the vehicle
 * cameras. Each tick CameraInputCheck reads the look axes or the touches and writes the result as
 * orbit input, which relies on Init having cleared the camera's own axis names. Blend changes and
 * vehicle switches reach the output through brain(), and Shake plays on the animators collected by
 * AddCameraAnimator.
 */
#include "game/narrative/CameraManager.h"

#include "engine/animation/Animator.h"
#include "engine/camera/FreeLookCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/CameraBrain.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerSettings.h"
#include "game/core/Util.h"

#include <algorithm>

namespace game {

void CameraManager::registerType(engine::TypeRegistry& r) {
    auto type = r.add<CameraManager>("CameraManager");
    type.field<bool>("InitFromGameManager", &CameraManager::InitFromGameManager)
        .field("CameraBrain", &CameraManager::CameraBrain)
        .field("MainCamera", &CameraManager::MainCamera)
        .field("CarCamera", &CameraManager::CarCamera)
        .field("BikeCamera", &CameraManager::BikeCamera)
        .field("CameraAnimators", &CameraManager::CameraAnimators)
        .field("Senstivity", &CameraManager::Senstivity)
        .op("Init", &CameraManager::Init)
        .op<bool>("Drive", &CameraManager::Drive)
        .op<bool>("Ride", &CameraManager::Ride)
        .op("Shake", &CameraManager::Shake)
        .op("CameraRotateTo", &CameraManager::CameraRotateTo)
        // Event lists name a style; the brain keeps its blend time.
        .op("BlendModeChange", &CameraManager::blendModeChangeOperation)
        .op("AddCameraAnimator", &CameraManager::AddCameraAnimator);
    registerTick(type);
}

// The search result is stored, so the scene is searched only while the reference is empty. It can
// still return null, which callers have to allow for.
engine::CameraBrain* CameraManager::brain() {
    if (!CameraBrain) CameraBrain = world().findFirst<engine::CameraBrain>();
    return CameraBrain.get();
}

engine::CameraBrain* CameraManager::sceneBrain(engine::World& world) {
    if (CameraManager* cameras = Instance())
        if (engine::CameraBrain* b = cameras->brain()) return b;
    return world.findFirst<engine::CameraBrain>();
}

void CameraManager::Init() {
    gameManager = GameManager::Instance();
    if (engine::FreeLookCamera* freeLook = MainCamera.get())
        if (auto* animator = freeLook->getComponent<engine::Animator>()) AddCameraAnimator(animator);
    if (engine::CameraBrain* b = brain()) camera = b->getComponent<engine::Camera>();
    if (engine::FreeLookCamera* freeLook = MainCamera.get()) {
        // The free-look camera then moves only by the input this manager writes.
        freeLook->horizontal.inputAxisName.clear();
        freeLook->vertical.inputAxisName.clear();
    }
    if (engine::Camera* c = camera.get()) {
        // All layers go back to 0 before the near layer gets its 35, so running Init again gives
        // the same distances. NearLayer has to stay below LayerCount.
        c->layerCullDistances.assign(engine::PhysicsSettings::LayerCount, 0.0f);
        c->layerCullDistances[NearLayer] = NearLayerCullDistance;
    }
}

void CameraManager::TickUpdate() {
    CameraInputCheck();
}

void CameraManager::CameraInputCheck() {
    engine::FreeLookCamera* freeLook = MainCamera.get();
    if (!freeLook) return;
    auto& input = engine().get<engine::Input>();
    // The player's sensitivity setting scales the drag as well as the touch look.
    const float scale = PlayerSettings::cameraSensitivityScale(Util::Store());
    float horizontal = input.axis("Mouse X") * Senstivity * scale;
    float vertical = input.axis("Mouse Y") * Senstivity * scale;

    // Falls back to the current instance when Init has not stored a manager or the stored one is
    // gone.
    GameManager* gm = gameManager ? gameManager.get() : GameManager::Instance();
    if (gm && gm->Mobile && input.touchCount() > 0) {
        // The look axes also follow every finger on the screen, the joystick's and
        // the buttons' among them; while fingers are down only the touches count.
        horizontal = 0;
        vertical = 0;
        engine::EventSystem* events = engine().find<engine::EventSystem>();
        // On a screen 1920 pixels wide the boundary is 1920 / 2.5 = 768, so only drags to the
        // right of x = 768 turn the camera.
        float boundary = input.screenSize().x / TouchBoundaryDivisor;
        for (const engine::Touch& touch : input.touches()) {
            if (events && events->isPointerOverUI(touch.fingerId)) continue;
            // Touches overwrite one another instead of adding up, so the last one in the list that
            // counts decides. A lifted finger therefore also cancels a drag listed before it.
            if (touch.phase == engine::TouchPhase::Ended) {
                horizontal = 0;
                vertical = 0;
            } else if (touch.phase == engine::TouchPhase::Moved && touch.position.x > boundary) {
                // Window y grows downwards; the orbit's vertical input, like "Mouse Y", upwards.
                horizontal = touch.deltaPosition.x * TouchScale * scale;
                // At scale 1, a finger moving 20 pixels down gives -2. Senstivity applies to the
                // axes only, not to touches.
                vertical = -touch.deltaPosition.y * TouchScale * scale;
            }
        }
    }
    // Written even when both values are 0, so the last drag does not keep turning the camera after
    // the input stops.
    freeLook->horizontal.inputValue = horizontal;
    freeLook->vertical.inputValue = vertical;
}

// The cut is set on the brain before the cameras change, so the switch does not blend. It stays
// the brain's default until something applies another blend. With no vehicle camera set, the
// free-look camera is still switched.
void CameraManager::switchVehicleCamera(engine::VirtualCamera* vehicleCamera, bool inVehicle) {
    BlendMode.applyTo(brain());
    if (vehicleCamera) vehicleCamera->setEnabled(inVehicle);
    if (engine::FreeLookCamera* freeLook = MainCamera.get()) freeLook->setEnabled(!inVehicle);
    if (engine::CameraBrain* b = brain()) {
        // Puts the brain's object back at its parent's origin with no rotation, dropping any local
        // offset it had.
        b->transform().setLocalPosition({});
        b->transform().setLocalRotation(engine::Quat::identity());
    }
}

// Only the car and on-foot flags change here; a ride is ended by Ride(false), which clears
// BikeCameraLive.
void CameraManager::Drive(bool isDrive) {
    switchVehicleCamera(CarCamera.get(), isDrive);
    CarCameraLive = isDrive;
    MainCameraLive = !isDrive;
}

void CameraManager::Ride(bool isRide) {
    switchVehicleCamera(BikeCamera.get(), isRide);
    BikeCameraLive = isRide;
    MainCameraLive = !isRide;
}

void CameraManager::Shake() {
    for (const auto& ref : CameraAnimators)
        if (engine::Animator* a = ref.get()) a->Play(ShakeState);
}

// The value is written directly rather than through the orbit input, so it is passed through the
// axis's own limit first.
void CameraManager::CameraRotateTo(float X) {
    if (engine::FreeLookCamera* freeLook = MainCamera.get())
        freeLook->horizontal.value = freeLook->horizontal.limit(X);
}

void CameraManager::BlendModeChange(const BlendDefinition& Blend) {
    Blend.applyTo(brain());
}

// Time and curve are read from the brain and written back, so only the style changes: a 2 second
// EaseInOut asked for Cut becomes Cut with its 2 seconds kept. Without a brain there is nothing to
// read, hence the check.
void CameraManager::blendModeChangeOperation(engine::CameraBlendStyle style) {
    if (engine::CameraBrain* b = brain()) BlendModeChange({style, b->blendTime, b->blendCurve});
}

// CameraFocus adds its animator on every Focus call, so repeats are expected. Without the check
// the list would grow and Shake would play the same animator several times.
void CameraManager::AddCameraAnimator(engine::Animator* a) {
    if (!a) return;
    bool held = std::any_of(CameraAnimators.begin(), CameraAnimators.end(),
                            [a](const engine::Ref<engine::Animator>& r) { return r.get() == a; });
    if (!held) CameraAnimators.emplace_back(a);
}

} // namespace game
