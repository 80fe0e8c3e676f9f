#include "engine/scene3d/DirectionalLight.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

DirectionalLight* DirectionalLight::active(const World& world) {
    DirectionalLight* found = nullptr;
    world.forEachComponent<DirectionalLight>([&](DirectionalLight& light) {
        if (!found && light.enabled()) found = &light;
    });
    return found;
}

void DirectionalLight::registerType(TypeRegistry& registry) {
    registry.add<DirectionalLight>("DirectionalLight")
        .field("color", &DirectionalLight::color)
        .field("intensity", &DirectionalLight::intensity)
        .field("shadows", &DirectionalLight::shadows)
        .field("shadowDistance", &DirectionalLight::shadowDistance)
        .field("shadowResolution", &DirectionalLight::shadowResolution)
        .field("shadowStrength", &DirectionalLight::shadowStrength);
}

} // namespace engine
