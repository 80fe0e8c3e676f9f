#include "engine/scene3d/SpriteRenderer.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Sprite.h"

namespace engine {

void SpriteRenderer::registerType(TypeRegistry& registry) {
    registry.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color);
}

} // namespace engine
