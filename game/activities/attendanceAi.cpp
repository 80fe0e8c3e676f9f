/*
 * Passes a student's isPresent flag to the animator at start and answers a call by playing the
 * voice from a delayed routine.
 */
#include "game/activities/attendanceAi.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void attendanceAi::registerType(engine::TypeRegistry& registry) {
    registry.add<attendanceAi>("attendanceAi")
        .field("isPresent", &attendanceAi::isPresent)
        .field("audioSrc", &attendanceAi::audioSrc)
        .field("attendanceImage", &attendanceAi::attendanceImage)
        .op("present", &attendanceAi::present);
}

void attendanceAi::start() {
    audioSrc = getComponent<engine::AudioSource>();
    anim = getComponent<engine::Animator>();
    // Told once: the present and absent poses are picked by the student's graph.
    if (anim.assigned()) anim->SetBool("isPresent", isPresent);
}

void attendanceAi::present() {
    // Each call starts a routine of its own, so calls at 0 and 0.5 seconds play at 1.5 and 2
    // seconds.
    startRoutine(waitForName());
}

engine::Routine attendanceAi::waitForName() {
    co_await engine::Seconds(1.5f);
    if (audioSrc.assigned()) audioSrc->play();
}

} // namespace game
