/*
 * Translates the component's box into the shared navigation settings and triggers a rebuild, at
 * scene start or on request.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void NavMeshSurface::registerType(TypeRegistry& registry) {
    registry.add<NavMeshSurface>("NavMeshSurface")
        .field("center", &NavMeshSurface::center)
        .field("size", &NavMeshSurface::size)
        .op("rebuild", &NavMeshSurface::rebuild);
}

void NavMeshSurface::start() {
    rebuild();
}

void NavMeshSurface::rebuild() {
    auto& nav = engine().get<NavigationWorld>();
    // Written on every rebuild, so a size of zero on any axis also lifts limits set earlier.
    nav.settings.bounded = size.x > 0 && size.y > 0 && size.z > 0;
    if (nav.settings.bounded) {
        // Only the position counts, so the box stays aligned to the world axes.
        Vec3 middle = transform().position() + center;
        nav.settings.boundsMin = middle - size * 0.5f;
        nav.settings.boundsMax = middle + size * 0.5f;
    }
    nav.rebuild();
}

} // namespace engine
