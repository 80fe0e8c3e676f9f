/*
 * Decides whether boxes can be seen past the walls of cells, by comparing rectangles on screen.
 * begin stores the view, then each addCell is followed by its own addPortal calls, which turn
 * portals into screen areas at once. The queries take a box's eight corners into each cell's space
 * to see whether that cell's walls hide it, and if so look for an overlap with the cell's portal
 * areas.
 */
#include "engine/render/PortalView.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PortalView::begin(const Mat4& viewProjection) {
    viewProjection_ = viewProjection;
    cells_.clear();
    portals_.clear();
}

void PortalView::addCell(const Mat4& cellToWorld, Vec3 boundsMin, Vec3 boundsMax, bool eyeInside) {
    Cell c;
    c.worldToCell = cellToWorld.inverse();
    c.scale = std::max(cellToWorld.largestScale(), 1e-6f);
    c.min = boundsMin;
    c.max = boundsMax;
    c.inside = eyeInside;
    // A cell's portals are one run in portals_, starting here. A portal added after the next
    // addCell would count for that next cell.
    c.firstPortal = portals_.size();
    cells_.push_back(c);
}

void PortalView::addPortal(const Mat4& portalToWorld, Vec3 boundsMin, Vec3 boundsMax) {
    if (cells_.empty()) return;
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = portalToWorld.transformPoint({i & 1 ? boundsMax.x : boundsMin.x,
                                                   i & 2 ? boundsMax.y : boundsMin.y,
                                                   i & 4 ? boundsMax.z : boundsMin.z});
    Area a = screenArea(corners, 8);
    // A portal wholly behind the eye has x0 = 2 and is dropped here too; one partly behind covers
    // the whole screen and stays.
    if (a.x1 < -1 || a.x0 > 1 || a.y1 < -1 || a.y0 > 1) return; // out of view
    portals_.push_back(a);
    cells_.back().portalCount = portals_.size() - cells_.back().firstPortal;
}

PortalView::Area PortalView::screenArea(const Vec3* corners, int count) const {
    // Starts inside out and beyond the screen's -1..1. A lone point at x/w = 5 gives x0 = 2 and x1
    // = 5: still off screen, but no longer empty.
    Area a{2, 2, -2, -2};
    int behind = 0;
    const float* m = viewProjection_.data(); // column-major
    for (int i = 0; i < count; ++i) {
        const Vec3& p = corners[i];
        float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        // Dividing by a w near zero or below would throw the point far off or mirror it, so it is
        // only counted.
        if (w < 1e-3f) {
            ++behind;
            continue;
        }
        a.x0 = std::min(a.x0, x / w);
        a.x1 = std::max(a.x1, x / w);
        a.y0 = std::min(a.y0, y / w);
        a.y1 = std::max(a.y1, y / w);
    }
    if (behind == count) return {2, 2, -2, -2}; // nowhere on screen
    if (behind > 0) return {-1, -1, 1, 1};
    return a;
}

bool PortalView::throughPortal(const Cell& cell, const Area& a) const {
    if (a.x0 > a.x1) return true; // wholly behind the eye: the view's own culling decides
    for (size_t i = cell.firstPortal; i < cell.firstPortal + cell.portalCount; ++i) {
        const Area& p = portals_[i];
        // Touching edges count as overlap. Both areas are bounding rectangles, so a box may pass
        // although the real opening misses it.
        if (a.x0 <= p.x1 && a.x1 >= p.x0 && a.y0 <= p.y1 && a.y1 >= p.y0) return true;
    }
    return false;
}

bool PortalView::sees(Vec3 centre, float radius) const {
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] =
            centre + Vec3{i & 1 ? radius : -radius, i & 2 ? radius : -radius, i & 4 ? radius : -radius};
    return seesCorners(corners);
}

namespace {
// The corners of a model's bounding box, in world space.
void boxCorners(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax, Vec3 (&corners)[8]) {
    // The bits of i pick the side on each axis: i = 5 (binary 101) takes max x, min y, max z.
    for (int i = 0; i < 8; ++i)
        corners[i] =
            model.transformPoint({i & 1 ? boundsMax.x : boundsMin.x, i & 2 ? boundsMax.y : boundsMin.y,
                                  i & 4 ? boundsMax.z : boundsMin.z});
}
} // namespace

bool PortalView::sees(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax) const {
    Vec3 corners[8];
    boxCorners(model, boundsMin, boundsMax, corners);
    return seesCorners(corners);
}

bool PortalView::shadowSeen(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax) const {
    Vec3 corners[8];
    boxCorners(model, boundsMin, boundsMax, corners);
    return seesCorners(corners, true);
}

// Each cell that hides the box must show it through one of its own portals. With the eye in one
// room and the box shut in another, it has to overlap a portal of both.
bool PortalView::seesCorners(const Vec3* corners, bool shutInOnly) const {
    bool measured = false;
    Area area{};
    for (const Cell& cell : cells_) {
        // For shadows, the cell around the eye is passed over: a caster outside it can still throw
        // a shadow that is seen.
        if (shutInOnly && cell.inside) continue;
        // The box's bounds in the cell's space.
        Vec3 lo = cell.worldToCell.transformPoint(corners[0]), hi = lo;
        // A turned box gets looser bounds here. That makes both tests below less likely to say
        // hidden, so errors fall on the side of drawing.
        for (int i = 1; i < 8; ++i) {
            Vec3 p = cell.worldToCell.transformPoint(corners[i]);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        bool hidden;
        if (cell.inside) {
            // Seen from inside: what reaches into the cell is in the room with the eye.
            hidden = hi.x < cell.min.x || lo.x > cell.max.x || hi.y < cell.min.y || lo.y > cell.max.y ||
                     hi.z < cell.min.z || lo.z > cell.max.z;
        } else {
            // Seen from outside: only what lies wholly within the walls is shut in.
            hidden = lo.x >= cell.min.x && hi.x <= cell.max.x && lo.y >= cell.min.y && hi.y <= cell.max.y &&
                     lo.z >= cell.min.z && hi.z <= cell.max.z;
        }
        if (!hidden) continue;
        // The screen area is the same for every cell, so it is worked out once, and not at all
        // when no cell hides the box.
        if (!measured) {
            area = screenArea(corners, 8);
            measured = true;
        }
        if (!throughPortal(cell, area)) return false;
    }
    return true;
}

} // namespace engine
