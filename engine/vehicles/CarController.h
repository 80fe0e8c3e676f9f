#pragma once

#include "engine/core/Component.h"

namespace engine {

class TypeRegistry;

// A drivable car. It answers to driving input only while canControl is set.
class CarController : public Component {
public:
    bool canControl = false;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
