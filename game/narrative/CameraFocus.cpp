/*
 * Plays a camera shot as a timed sequence: it blends to a virtual camera, switches the player's
 * control, fires the start event, holds, then blends back and fires the end event. FocusRoutine
 * runs the whole sequence unless EndManually is set; it then stops with the shot still live, and
 * FocusEnd must be called to finish it. Both routines switch the camera off through cameraOff and
 * change control through setControls.
 */
#include "game/narrative/CameraFocus.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/CameraBrain.h"
#include "engine/scene3d/VirtualCamera.h"
#include "game/core/GameManager.h"
#include "game/levels/UIManager.h"
#include "game/narrative/CameraManager.h"

namespace game {

// Each blend definition is spread over three data fields, for style, time and curve, that write
// into the same struct.
void CameraFocus::registerType(engine::TypeRegistry& r) {
    r.add<CameraFocus>("CameraFocus")
        .field("FocusTimer", &CameraFocus::FocusTimer)
        .field("Priority", &CameraFocus::Priority)
        .field("BlendModeStart", &CameraFocus::BlendModeStart, &BlendDefinition::m_Style)
        .field("BlendModeStartTime", &CameraFocus::BlendModeStart, &BlendDefinition::m_Time)
        .field("BlendModeEnd", &CameraFocus::BlendModeEnd, &BlendDefinition::m_Style)
        .field("BlendModeEndTime", &CameraFocus::BlendModeEnd, &BlendDefinition::m_Time)
        .field("BlendModeStartCurve", &CameraFocus::BlendModeStart, &BlendDefinition::m_CustomCurve)
        .field("BlendModeEndCurve", &CameraFocus::BlendModeEnd, &BlendDefinition::m_CustomCurve)
        .field("OffControls", &CameraFocus::OffControls)
        .field("OnControls", &CameraFocus::OnControls)
        .field("StartDelay", &CameraFocus::StartDelay)
        .field("StartEventDelay", &CameraFocus::StartEventDelay)
        .field("EndEventDelay", &CameraFocus::EndEventDelay)
        .field("EndManually", &CameraFocus::EndManually)
        .field("VirtualCameraFocus", &CameraFocus::VirtualCameraFocus)
        .field("FollowPlayer", &CameraFocus::FollowPlayer)
        .field("LookAtPlayer", &CameraFocus::LookAtPlayer)
        .field("DisableAtEnd", &CameraFocus::DisableAtEnd)
        .field("On_VirtualCameraFocus_Start", &CameraFocus::On_VirtualCameraFocus_Start)
        .field("On_VirtualCameraFocus_End", &CameraFocus::On_VirtualCameraFocus_End)
        .op("Focus", &CameraFocus::Focus)
        .op("FocusEnd", &CameraFocus::FocusEnd);
}

// Keeps a camera that was placed active in the scene from competing with the player's before Focus
// is called.
void CameraFocus::start() {
    if (engine::VirtualCamera* camera = VirtualCameraFocus.get()) camera->gameObject().setActive(false);
}

void CameraFocus::Focus() {
    startRoutine(FocusRoutine());
}

void CameraFocus::FocusEnd() {
    startRoutine(FocusEndRoutine());
}

// UIManager::Focus already sets the player's input to the opposite of hudFocus. The second call
// covers a scene without a HUD and has the last word, so callers pass opposite values to keep the
// two in step.
void CameraFocus::setControls(bool hudFocus, bool control) {
    if (UIManager* ui = UIManager::Instance()) ui->Focus(hudFocus);
    if (GameManager* gm = GameManager::Instance()) gm->SetControlls(control);
}

void CameraFocus::cameraOff() {
    if (engine::VirtualCamera* camera = VirtualCameraFocus.get()) {
        camera->gameObject().setActive(false);
        camera->priority = 0;
    }
}

engine::Routine CameraFocus::FocusRoutine() {
    // Camera shakes play on the animators the camera manager holds.
    if (engine::VirtualCamera* camera = VirtualCameraFocus.get())
        if (auto* animator = camera->getComponent<engine::Animator>())
            if (CameraManager* cameras = CameraManager::Instance()) cameras->AddCameraAnimator(animator);
    co_await engine::Seconds(StartDelay);

    // The blend has to be in place before the camera goes live, because the brain uses its default
    // blend for that change.
    BlendModeStart.applyTo(CameraManager::sceneBrain(world()));
    if (engine::VirtualCamera* camera = VirtualCameraFocus.get()) {
        camera->gameObject().setActive(true);
        camera->priority = Priority;
        GameManager* gm = GameManager::Instance();
        // Without a player this is null, and a requested follow or look-at target is then cleared
        // rather than left at its old value.
        engine::Transform* player = gm && gm->Player ? &gm->Player->transform() : nullptr;
        if (FollowPlayer) camera->follow = engine::Ref<engine::Transform>(player);
        if (LookAtPlayer) camera->lookAt = engine::Ref<engine::Transform>(player);
    }
    // OffControls set to false does not leave things as they were: it ends focus mode and turns
    // the player's input on.
    setControls(OffControls, !OffControls);
    co_await engine::Seconds(StartEventDelay);

    On_VirtualCameraFocus_Start.invoke();
    co_await engine::Seconds(FocusTimer);

    // Set before the manual exit below, so the closing blend is ready when FocusEnd later switches
    // the camera off.
    BlendModeEnd.applyTo(CameraManager::sceneBrain(world()));
    co_await engine::Seconds(0.1);

    if (EndManually) co_return;
    cameraOff();
    co_await engine::Seconds(EndEventDelay);

    On_VirtualCameraFocus_End.invoke();
    setControls(!OnControls, OnControls);
}

// DisableAtEnd is applied on this path only, not when FocusRoutine ends the shot by itself.
// Switching the object off comes last, after the event and the controls, so nothing is left to run
// on an inactive object.
engine::Routine CameraFocus::FocusEndRoutine() {
    cameraOff();
    co_await engine::Seconds(EndEventDelay);

    On_VirtualCameraFocus_End.invoke();
    setControls(!OnControls, OnControls);
    gameObject().setActive(!DisableAtEnd);
}

} // namespace game
