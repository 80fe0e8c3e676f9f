#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// On the level-complete screen: shows the in-house full-screen image on about one
// screen in three, and keeps it once shown.
class BigImageController : public engine::Component {
public:
    void onEnable() override;
    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
