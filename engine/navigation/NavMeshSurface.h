#pragma once

#include "engine/core/Component.h"

namespace engine {

class TypeRegistry;

// Builds the scene's navigation mesh when the scene starts, and again when
// `rebuild` is called (after the level geometry changed).
class NavMeshSurface : public Component {
public:
    void start() override;
    void rebuild();

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
