#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

#include <string>

namespace engine {

class TypeRegistry;

// An opening (a window, a door) of the ViewCell named `cellName` beside it: a box in its
// object's space through which the world outside the cell can be seen.
class ViewPortal : public Component {
public:
    std::string cellName;
    Vec3 boundsMin, boundsMax;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
