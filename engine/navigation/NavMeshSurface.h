#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {

class TypeRegistry;

// Builds the scene's navigation mesh when the scene starts, and again when
// `rebuild` is called (after the level geometry changed). With a `size`, only
// the box of that size around the object's position (moved by `center`) is
// walked on; without one, everything walkable in the scene.
class NavMeshSurface : public Component {
public:
    Vec3 center;
    Vec3 size;

    void start() override;
    void rebuild();

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
