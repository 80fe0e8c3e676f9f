#include "engine/scene3d/SceneEnvironment.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

SceneEnvironment* SceneEnvironment::active(const World& world) {
    SceneEnvironment* found = nullptr;
    world.forEachComponent<SceneEnvironment>([&](SceneEnvironment& environment) {
        if (!found && environment.enabled()) found = &environment;
    });
    return found;
}

void SceneEnvironment::registerType(TypeRegistry& registry) {
    registry.add<SceneEnvironment>("SceneEnvironment")
        .field("sky", &SceneEnvironment::sky)
        .field("skyZenithColor", &SceneEnvironment::skyZenithColor)
        .field("skyHorizonColor", &SceneEnvironment::skyHorizonColor)
        .field("skyGroundColor", &SceneEnvironment::skyGroundColor)
        .field("ambientSkyColor", &SceneEnvironment::ambientSkyColor)
        .field("ambientGroundColor", &SceneEnvironment::ambientGroundColor)
        .field("fog", &SceneEnvironment::fog)
        .field("fogColor", &SceneEnvironment::fogColor)
        .field("fogStart", &SceneEnvironment::fogStart)
        .field("fogEnd", &SceneEnvironment::fogEnd);
}

} // namespace engine
