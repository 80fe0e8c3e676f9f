#include "engine/scene3d/ViewPortal.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void ViewPortal::registerType(TypeRegistry& registry) {
    registry.add<ViewPortal>("ViewPortal")
        .field("cellName", &ViewPortal::cellName)
        .field("boundsMin", &ViewPortal::boundsMin)
        .field("boundsMax", &ViewPortal::boundsMax);
}

} // namespace engine
