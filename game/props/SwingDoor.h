#pragma once

#include "engine/animation/ModelInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quat.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class Collider;
class GameObject;
class TypeRegistry;
} // namespace engine

namespace game {

// Swings a door of a model about its hinge: the node named `Hinge` in `Model`
// (a door's node sits on its hinge, the leaf is its child) turns about its own
// up axis to `OpenAngle` degrees and back at `Speed` degrees a second. With a
// trigger collider on this object it opens while a collider tagged `OpenForTag`
// is inside and closes when the last one has left; the operations open and close
// it from event lists as well.
class SwingDoor : public engine::Component {
public:
    engine::Ref<engine::ModelInstance> Model;
    std::string Hinge;
    float OpenAngle = 100; // the sign chooses the way it swings
    float Speed = 180;
    std::string OpenForTag = "Player";
    bool StartOpen = false;
    // Played through this object's AudioSource when the door starts to swing open or shut.
    std::shared_ptr<engine::AudioClip> Sound;

    void Open();
    void Close();
    bool isOpen() const { return target_ != 0; }
    // How far it stands open now, in degrees.
    float angle() const { return angle_; }

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void registerType(engine::TypeRegistry& registry);

private:
    void apply();
    void playSound();

    engine::Ref<engine::GameObject> hinge_;
    engine::Quat closed_;
    float angle_ = 0, target_ = 0;
    std::vector<engine::Ref<engine::Collider>> inside_;
};

} // namespace game
