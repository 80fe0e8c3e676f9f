#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {
class TypeRegistry;
}

namespace game {

class fuggooScript;

// Forwards taps on a part of a balloon station to the station above it.
class tapBalloom : public engine::Component {
public:
    void awake() override;
    void checkTap(int32_t x);

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Ref<fuggooScript> fScript;
};

} // namespace game
