/*
 * Counts finished tasks against a target and, from the first update in which the target is met,
 * shows one object and hides the counter text. The update only compares the two numbers, so a
 * target of 0 is met at once.
 */
#include "game/levels/TaskManager.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

void TaskManager::registerType(engine::TypeRegistry& registry) {
    registry.add<TaskManager>("TaskManager")
        .field("Task", &TaskManager::Task)
        .required()
        .field("TaskDone", &TaskManager::TaskDone)
        .field("RequiredTask", &TaskManager::RequiredTask)
        .field("Items", &TaskManager::Items)
        .required()
        .op("CurrentProgress", &TaskManager::CurrentProgress)
        .op("UpdateText", &TaskManager::UpdateText);
}

void TaskManager::update() {
    if (TaskDone < RequiredTask) return;
    Task->setActive(true);
    Items->gameObject().setActive(false);
}

void TaskManager::CurrentProgress() {
    TaskDone += 1;
    UpdateText();
}

void TaskManager::UpdateText() {
    // With 5 required and 2 done this reads "Items Left: 3"; the 64-bit subtraction cannot
    // overflow.
    Items->text = "Items Left: " + std::to_string(static_cast<int64_t>(RequiredTask) - TaskDone);
}

} // namespace game
