#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

#include <vector>

namespace engine {

// What can be seen from inside a closed room (a cell: a box with walls all round)
// whose only openings to the rest of the world are its portals (windows and doors):
// whatever reaches into the cell, and whatever else shows on screen inside one of the
// portals. With no cell it sees everything.
class PortalView {
public:
    // Inside the cell `boundsMin`..`boundsMax` of `cellToWorld` (a rigid transform, scaled
    // alike on every axis) under `viewProjection`.
    void enter(const Mat4& cellToWorld, Vec3 boundsMin, Vec3 boundsMax, const Mat4& viewProjection);
    // A portal of the cell: a box (the opening through the wall) under its own transform.
    void addPortal(const Mat4& portalToWorld, Vec3 boundsMin, Vec3 boundsMax);
    void leave() { active_ = false; }
    bool active() const { return active_; }

    // Whether a bounding sphere can be seen from inside (always true outside any cell).
    bool sees(Vec3 centre, float radius) const;

private:
    struct Area {
        float x0, y0, x1, y1; // normalised device coordinates
    };
    // The area on screen a world box covers: the whole screen when part of it lies
    // behind the eye, an empty one (x0 > x1) when all of it does.
    Area screenArea(const Vec3* corners, int count) const;

    bool active_ = false;
    Mat4 worldToCell_;
    float cellScale_ = 1;
    Vec3 min_, max_;
    Mat4 viewProjection_;
    std::vector<Area> portals_;
};

} // namespace engine
