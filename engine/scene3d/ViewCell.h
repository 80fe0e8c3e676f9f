#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

#include <string>

namespace engine {

class TypeRegistry;

// A closed room or building (a box in its object's space) that can be seen out of only
// through its portals (ViewPortal components naming it, on objects beside this one).
// While the camera is inside, the world painter draws what reaches into the box and
// what shows through a portal, and leaves out the rest (the street, the other places).
// A model's CELL_<name> nodes become cells, its PORTAL_<name>_* nodes their portals.
class ViewCell : public Component {
public:
    std::string cellName;
    Vec3 boundsMin, boundsMax;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
