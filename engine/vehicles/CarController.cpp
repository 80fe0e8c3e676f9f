#include "engine/vehicles/CarController.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void CarController::registerType(TypeRegistry& registry) {
    registry.add<CarController>("CarController").field("canControl", &CarController::canControl);
}

} // namespace engine
