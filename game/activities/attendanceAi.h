#pragma once

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

// One student of the class in the attendance game: whether the student is in
// today, the voice that answers when the name is called, and the slot beside
// the student's line on the register that takes the mark. With the answer it
// writes its line on `subtitle` ("Adam: Present!", or the answer alone when
// studentName is empty) and switches `highlight` on until quiet().
class attendanceAi : public engine::Component {
public:
    bool isPresent = false;
    engine::Ref<engine::AudioSource> audioSrc;
    engine::Ref<engine::Image> attendanceImage;
    std::string studentName;
    std::string answer;
    engine::Ref<engine::Text> subtitle;
    engine::Ref<engine::GameObject> highlight;
    // Fired once the answer has been given.
    engine::EventList onAnswer;

    void start() override;
    // The student answers: the voice plays once, 1.5 seconds from now.
    void present();
    // The next name is called: a pending answer is dropped and the highlight goes off.
    void quiet();

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine waitForName();

    engine::Ref<engine::Animator> anim;
};

} // namespace game
