#include "engine/scene3d/ViewCell.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void ViewCell::registerType(TypeRegistry& registry) {
    registry.add<ViewCell>("ViewCell")
        .field("cellName", &ViewCell::cellName)
        .field("boundsMin", &ViewCell::boundsMin)
        .field("boundsMax", &ViewCell::boundsMax);
}

} // namespace engine
