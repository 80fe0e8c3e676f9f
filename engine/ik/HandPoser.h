#pragma once

#include "engine/core/Component.h"

namespace engine {

class TypeRegistry;

// Bends one hand's fingers into a pose while it is enabled: each node below
// this object takes the local rotation of the node of the same name below
// poseRoot. Without a pose root it leaves the fingers alone.
class HandPoser : public Component {
public:
    Ref<Transform> poseRoot;

    void lateUpdate() override;

    static void registerType(TypeRegistry& registry);

private:
    void match(Transform& finger, const Transform& pose);
};

} // namespace engine
