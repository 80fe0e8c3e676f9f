#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"
#include "engine/scene3d/Sprite.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

// The register of the attendance game. The teacher calls the names in the
// order of `students`; the present and absent buttons store their answer and
// ask for the current student to be judged. A right mark puts a tick or a
// cross on the student's line and calls the next name; a wrong one calls the
// same name again and fires onFail. The last entry is only called: the press
// after it completes the register. Each call writes its line of callLines
// on callText ("Mom: Adam?"); moving on to the next student clears answerText
// and quiets the student just judged.
class checkAttendance : public engine::Component {
public:
    engine::EventList onComplete;
    engine::EventList onFail;
    std::vector<engine::Ref<engine::GameObject>> students;
    std::vector<std::shared_ptr<engine::AudioClip>> names;
    std::shared_ptr<engine::Sprite> tick;
    std::shared_ptr<engine::Sprite> cross;
    std::vector<std::string> callLines;
    engine::Ref<engine::Text> callText;
    engine::Ref<engine::Text> answerText;

    void start() override;

    void changeButtonValue(int32_t x);
    void callName();
    void markAttendance();

    int32_t studentsLeft() const { return numberOfStudents; }
    int32_t calledStudent() const { return currentStudent; }

    static void registerType(engine::TypeRegistry& registry);

private:
    int32_t numberOfStudents = 0;
    int32_t currentStudent = 0;
    int32_t buttonValue = 0;
    engine::Ref<engine::AudioSource> aud;
};

} // namespace game
