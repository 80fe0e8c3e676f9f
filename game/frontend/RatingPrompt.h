#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>

namespace engine {
class TypeRegistry;
}

namespace game {

// Asks for a rating on the level-complete screen, once the player has finished
// AfterLevels levels, and again only after as many more; never once rated. On the
// screen's object: shows Panel when the screen appears and asking is due. Rate opens
// the store's rating page; Later closes the panel.
class RatingPrompt : public engine::Component {
public:
    engine::Ref<engine::GameObject> Panel;
    int32_t AfterLevels = 3;

    void Rate();
    void Later();

    void onEnable() override;
    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
