#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/reflect/EventList.h"
#include "game/narrative/BlendDefinition.h"

#include <cstdint>

namespace engine {
class TypeRegistry;
class VirtualCamera;
} // namespace engine

namespace game {

// A designer-placed camera move that shows the player something: after a
// delay its camera goes live above the player's, control is optionally taken
// away, the shot is held, the camera blends back and control returns; or the
// shot holds until FocusEnd is called.
class CameraFocus : public engine::Component {
public:
    float FocusTimer = 5;
    int32_t Priority = 11;
    BlendDefinition BlendModeStart;
    BlendDefinition BlendModeEnd;
    bool OffControls = true;
    bool OnControls = true;
    float StartDelay = 0;
    float StartEventDelay = 0;
    float EndEventDelay = 0;
    bool EndManually = false;
    engine::Ref<engine::VirtualCamera> VirtualCameraFocus;
    bool FollowPlayer = false;
    bool LookAtPlayer = false;
    bool DisableAtEnd = true;
    engine::EventList On_VirtualCameraFocus_Start;
    engine::EventList On_VirtualCameraFocus_End;

    static void registerType(engine::TypeRegistry& r);

    void start() override;

    void Focus();
    void FocusEnd();

private:
    engine::Routine FocusRoutine();
    engine::Routine FocusEndRoutine();
    void setControls(bool hudFocus, bool control);
    void cameraOff();
};

} // namespace game
