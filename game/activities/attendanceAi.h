#pragma once

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// One student of the class in the attendance game: whether the student is in
// today, the voice that answers when the name is called, and the slot beside
// the student's line on the register that takes the mark.
class attendanceAi : public engine::Component {
public:
    bool isPresent = false;
    engine::Ref<engine::AudioSource> audioSrc;
    engine::Ref<engine::Image> attendanceImage;

    void start() override;
    // The student answers: the voice plays once, 1.5 seconds from now.
    void present();

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine waitForName();

    engine::Ref<engine::Animator> anim;
};

} // namespace game
