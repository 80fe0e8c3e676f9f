#include "engine/scene3d/Sprite.h"

#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::load(const std::filesystem::path& file, std::string& error) {
    auto texture = Texture::load(file, error);
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>(std::move(texture));
    sprite->setPath(file.string());
    return sprite;
}

int Sprite::width() const {
    return texture_ ? texture_->width() : 0;
}
int Sprite::height() const {
    return texture_ ? texture_->height() : 0;
}

} // namespace engine
