/*
 * Registers the texts, picture and picture flag of a quiz question by name; the class has no
 * behaviour, and TestTemplate1 reads the fields.
 */
#include "game/activities/TemplateQuestions1.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void TemplateQuestions1::registerType(engine::TypeRegistry& registry) {
    registry.add<TemplateQuestions1>("TemplateQuestions1")
        .field("question", &TemplateQuestions1::question)
        .field("answer", &TemplateQuestions1::answer)
        .field("hint", &TemplateQuestions1::hint)
        .field("image", &TemplateQuestions1::image)
        .field("showImage", &TemplateQuestions1::showImage);
}

} // namespace game
