#include "game/props/CityActivator.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void CityActivator::registerType(engine::TypeRegistry& registry) {
    registry.add<CityActivator>("CityActivator")
        .field("city", &CityActivator::city)
        .field("NonStaticObjects", &CityActivator::NonStaticObjects);
}

void CityActivator::start() {
    // Either may be left empty in a scene that has only one of the parts.
    if (city) city->setActive(true);
    if (NonStaticObjects) NonStaticObjects->setActive(true);
}

} // namespace game
