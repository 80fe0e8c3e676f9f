#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

#include <cstddef>
#include <vector>

namespace engine {

// What can be seen of closed rooms and buildings (cells: boxes with walls all round)
// whose only openings are their portals (doorways). From inside a cell: whatever
// reaches into it, and whatever else shows on screen inside one of its portals. From
// outside: what lies wholly inside a cell only where it shows through a portal. With no
// cells it sees everything.
class PortalView {
public:
    // Starts over with no cells, for a view under `viewProjection`.
    void begin(const Mat4& viewProjection);
    // A cell `boundsMin`..`boundsMax` of `cellToWorld` (a rigid transform, scaled alike on
    // every axis), and whether the eye stands inside it. Its portals follow.
    void addCell(const Mat4& cellToWorld, Vec3 boundsMin, Vec3 boundsMax, bool eyeInside);
    // A portal of the last cell: a box (the opening through the wall) under its transform.
    void addPortal(const Mat4& portalToWorld, Vec3 boundsMin, Vec3 boundsMax);
    bool active() const { return !cells_.empty(); }

    // Whether a bounding sphere can be seen.
    bool sees(Vec3 centre, float radius) const;
    // Whether a box (bounds under a transform) can be seen; tighter than its sphere.
    bool sees(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax) const;
    // Whether a box's shadow can be seen: not when it is shut in a cell the eye is
    // outside of (it falls inside those walls) and does not show through a doorway.
    bool shadowSeen(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax) const;

private:
    struct Area {
        float x0, y0, x1, y1; // normalised device coordinates
    };
    struct Cell {
        Mat4 worldToCell;
        float scale = 1;
        Vec3 min, max;
        bool inside = false;
        size_t firstPortal = 0, portalCount = 0;
    };
    // The area on screen a world box covers: the whole screen when part of it lies
    // behind the eye, an empty one (x0 > x1) when all of it does.
    Area screenArea(const Vec3* corners, int count) const;
    bool throughPortal(const Cell& cell, const Area& a) const;
    bool seesCorners(const Vec3* corners, bool shutInOnly = false) const;

    Mat4 viewProjection_;
    std::vector<Cell> cells_;
    std::vector<Area> portals_;
};

} // namespace engine
