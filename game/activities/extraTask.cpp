/*
 * Polls a task counter in update, so taskDone only lowers the number and the event follows from
 * the frame loop.
 */
#include "game/activities/extraTask.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void extraTask::update() {
    if (numberOfTasks <= 0) {
        onComplete.invoke();
        // Without this reset the event would fire every frame.
        numberOfTasks = 1;
    }
}

void extraTask::taskDone() {
    --numberOfTasks;
}

void extraTask::registerType(engine::TypeRegistry& registry) {
    registry.add<extraTask>("extraTask")
        .field("numberOfTasks", &extraTask::numberOfTasks)
        .field("onComplete", &extraTask::onComplete)
        .op("taskDone", &extraTask::taskDone);
}

} // namespace game
