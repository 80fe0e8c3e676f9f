#include "engine/scene3d/PointLight.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void PointLight::registerType(TypeRegistry& registry) {
    registry.add<PointLight>("PointLight")
        .field("color", &PointLight::color)
        .field("intensity", &PointLight::intensity)
        .field("range", &PointLight::range);
}

} // namespace engine
