#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Quat.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
class TypeRegistry;
} // namespace engine

namespace game {

// Swings a hinged part (a door or a gate of a placed model, found by its path of
// names below Root) about its own vertical axis, so a level can open a way
// that the model ships closed. Its colliders turn with it.
class DoorOpener : public engine::Component {
public:
    engine::Ref<engine::GameObject> Root;
    std::string Door;
    float OpenAngle = 100;
    float Duration = 1;

    void Open();
    void Close();

    static void registerType(engine::TypeRegistry& registry);

private:
    // The hinge, looked up on first use; its rotation then is the closed one.
    engine::Transform* hinge();
    void swingTo(float angle);
    engine::Routine Swing(engine::Quat from, engine::Quat to);

    engine::Ref<engine::GameObject> found_;
    engine::Quat closed_;
};

} // namespace game
