#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Music that lives across scene loads and is silent in every scene after the
// front-end ones (build indexes above 2).
class audioControl : public engine::Component {
public:
    static constexpr int LastAudibleBuildIndex = 2;

    void start() override;
    void update() override;

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Ref<engine::AudioSource> aud;
};

} // namespace game
