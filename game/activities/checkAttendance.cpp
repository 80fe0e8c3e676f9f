/*
 * Judges each mark against the student's isPresent and walks through the register. A button must
 * store its value with changeButtonValue() before markAttendance() runs, because the judgement
 * reads the stored one. currentStudent indexes students, names and callLines alike, so the three
 * lists share one order. numberOfStudents falls as currentStudent rises.
 */
#include "game/activities/checkAttendance.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/activities/attendanceAi.h"

#include <string>

namespace game {

void checkAttendance::registerType(engine::TypeRegistry& registry) {
    registry.add<checkAttendance>("checkAttendance")
        .field("onComplete", &checkAttendance::onComplete)
        .field("onFail", &checkAttendance::onFail)
        .field("students", &checkAttendance::students)
        .field("names", &checkAttendance::names)
        .field("tick", &checkAttendance::tick)
        .field("cross", &checkAttendance::cross)
        .field("callLines", &checkAttendance::callLines)
        .field("callText", &checkAttendance::callText)
        .field("answerText", &checkAttendance::answerText)
        .op<int32_t>("changeButtonValue", &checkAttendance::changeButtonValue)
        .op("callName", &checkAttendance::callName)
        .op("markAttendance", &checkAttendance::markAttendance);
}

void checkAttendance::start() {
    aud = getComponent<engine::AudioSource>();
    // The last entry is not judged, so four students give 3 marks to make. An empty list gives -1,
    // which markAttendance() treats as finished.
    numberOfStudents = static_cast<int32_t>(students.size()) - 1;
}

void checkAttendance::changeButtonValue(int32_t x) {
    buttonValue = x;
}

void checkAttendance::callName() {
    if (currentStudent < 0) return;
    const auto i = static_cast<size_t>(currentStudent);
    // Text and voice are independent: a missing line leaves the old text standing while the clip
    // still plays.
    if (callText.assigned() && i < callLines.size()) callText->text = callLines[i];
    if (!aud.assigned() || i >= names.size()) return;
    aud->clip = names[i];
    aud->play();
}

namespace {

// Null for an index outside the list or an unassigned entry, so callers need a single check.
attendanceAi* studentAt(const std::vector<engine::Ref<engine::GameObject>>& students, int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= students.size()) return nullptr;
    const auto& s = students[static_cast<size_t>(i)];
    return s.assigned() ? s->getComponent<attendanceAi>() : nullptr;
}

} // namespace

void checkAttendance::markAttendance() {
    // Nothing is changed here, so each further press fires onComplete again.
    if (numberOfStudents < 1) {
        onComplete.invoke();
        return;
    }
    callName();
    attendanceAi* judged = studentAt(students, currentStudent);
    if (!judged) {
        log().error("checkAttendance: student " + std::to_string(currentStudent) + " has no attendanceAi",
                    &gameObject());
        return;
    }
    // Any nonzero button value counts as present.
    const bool markedPresent = buttonValue != 0;
    if (markedPresent != judged->isPresent) {
        // Both counters stay untouched, so the next press judges the same student.
        onFail.invoke();
        return;
    }
    const std::shared_ptr<engine::Sprite>& mark = markedPresent ? tick : cross;
    judged->quiet();
    if (answerText.assigned()) answerText->text.clear();
    ++currentStudent;
    // The next name replaces the one just started on the same source.
    callName();
    --numberOfStudents;
    if (attendanceAi* next = studentAt(students, currentStudent)) next->present();
    if (judged->attendanceImage.assigned()) judged->attendanceImage->sprite = mark;
}

} // namespace game
