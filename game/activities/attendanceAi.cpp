/*
 * Gives one student's delayed answer to a called name. present() starts a coroutine that waits,
 * plays the voice, writes the line, lights the highlight and fires onAnswer last; quiet() cancels
 * that coroutine and puts the highlight out.
 */
#include "game/activities/attendanceAi.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void attendanceAi::registerType(engine::TypeRegistry& registry) {
    registry.add<attendanceAi>("attendanceAi")
        .field("isPresent", &attendanceAi::isPresent)
        .field("audioSrc", &attendanceAi::audioSrc)
        .field("attendanceImage", &attendanceAi::attendanceImage)
        .field("studentName", &attendanceAi::studentName)
        .field("answer", &attendanceAi::answer)
        .field("subtitle", &attendanceAi::subtitle)
        .field("highlight", &attendanceAi::highlight)
        .field("onAnswer", &attendanceAi::onAnswer)
        .op("present", &attendanceAi::present)
        .op("quiet", &attendanceAi::quiet);
}

void attendanceAi::start() {
    // Looked up on the student's own object, replacing whatever the registered audioSrc field
    // held.
    audioSrc = getComponent<engine::AudioSource>();
    anim = getComponent<engine::Animator>();
    // Told once: the present and absent poses are picked by the student's graph.
    if (anim.assigned()) anim->SetBool("isPresent", isPresent);
}

void attendanceAi::present() {
    // Stopping first keeps a single answer pending: a second call within the 1.5 seconds restarts
    // the wait instead of answering twice.
    stopAllRoutines();
    startRoutine(waitForName());
}

void attendanceAi::quiet() {
    stopAllRoutines();
    if (highlight.assigned()) highlight->setActive(false);
}

engine::Routine attendanceAi::waitForName() {
    co_await engine::Seconds(1.5f);
    if (audioSrc.assigned()) audioSrc->play();
    // An empty answer leaves the subtitle as it was.
    if (subtitle.assigned() && !answer.empty())
        subtitle->text = studentName.empty() ? answer : studentName + ": " + answer;
    if (highlight.assigned()) highlight->setActive(true);
    onAnswer.invoke();
}

} // namespace game
