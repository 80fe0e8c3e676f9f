#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

// One question of a quiz panel: plain data the level designer fills in, kept
// on an object of its own so the picture can be any object of the scene.
class TemplateQuestions1 : public engine::Component {
public:
    std::string question;
    std::string answer;
    std::string hint;
    engine::Ref<engine::GameObject> image;
    bool showImage = false;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
