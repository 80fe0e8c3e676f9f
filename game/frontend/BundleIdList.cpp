/*
 * Registers the component by name alone, with no fields or operations.
 */
#include "game/frontend/BundleIdList.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void BundleIdList::registerType(engine::TypeRegistry& r) {
    r.add<BundleIdList>("BundleIdList");
}

} // namespace game
