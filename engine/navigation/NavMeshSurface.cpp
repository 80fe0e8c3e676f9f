#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void NavMeshSurface::registerType(TypeRegistry& registry) {
    registry.add<NavMeshSurface>("NavMeshSurface").op("rebuild", &NavMeshSurface::rebuild);
}

void NavMeshSurface::start() {
    rebuild();
}

void NavMeshSurface::rebuild() {
    engine().get<NavigationWorld>().rebuild();
}

} // namespace engine
