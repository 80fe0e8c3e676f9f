#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

// The video network's wrapper: shows the "video" placement, or falls back through
// the other rewarded sources.
class VideoAdController : public engine::Component {
public:
    static inline engine::Ref<VideoAdController> instance;

    void start() override;
    void ShowAd(std::string zone);

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
