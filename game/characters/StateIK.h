#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FullBodyIK;
class HandPoser;
class TypeRegistry;
} // namespace engine

namespace game {

// Puts a character's hands on fixed targets (and its fingers into poses) for
// the length of an action: action triggers switch it, or, with
// HandleFromActionTrigger off, the component's own enable and disable.
class StateIK : public engine::Component {
public:
    bool HandleFromActionTrigger = true;
    engine::Ref<engine::FullBodyIK> Body;
    bool EffectPostion = true;
    bool EffectRotation = false;
    engine::Ref<engine::Transform> RightHand;
    engine::Ref<engine::Transform> LeftHand;
    engine::Ref<engine::HandPoser> RightHandPoser;
    engine::Ref<engine::HandPoser> LeftHandPoser;
    engine::Ref<engine::Transform> RightHandPoseTransfrom;
    engine::Ref<engine::Transform> LeftHandPoseTransForm;

    static void registerType(engine::TypeRegistry& r);

    void onEnable() override;
    void onDisable() override;

    void SetIk(bool status);
};

} // namespace game
