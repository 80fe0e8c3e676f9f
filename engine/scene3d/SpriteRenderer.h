#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <memory>

namespace engine {

class Sprite;
class TypeRegistry;

// A picture placed in the world, tinted (and faded through alpha) by `color`.
class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
