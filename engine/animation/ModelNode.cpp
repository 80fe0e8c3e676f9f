/*
 * Registers the marker type and its node index with the type registry.
 */
#include "engine/animation/ModelNode.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void ModelNode::registerType(TypeRegistry& registry) {
    registry.add<ModelNode>("ModelNode").field("node", &ModelNode::node);
}

} // namespace engine
