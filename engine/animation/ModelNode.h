#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

class TypeRegistry;

// Marks an object made for one node of a model instance, so that a copy of
// the instance (a template, a clone) is taken over instead of built again.
class ModelNode : public Component {
public:
    int32_t node = -1; // index into the model's nodes

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
