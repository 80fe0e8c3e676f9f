#include "engine/EngineTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void registerEngineTypes(TypeRegistry& registry) { CanvasGroup::registerType(registry); }

} // namespace engine
