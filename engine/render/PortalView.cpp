#include "engine/render/PortalView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

void boxCorners(const Mat4& toWorld, Vec3 min, Vec3 max, Vec3* out) {
    for (int i = 0; i < 8; ++i)
        out[i] =
            toWorld.transformPoint({i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z});
}

} // namespace

void PortalView::enter(const Mat4& cellToWorld, Vec3 boundsMin, Vec3 boundsMax, const Mat4& viewProjection) {
    active_ = true;
    worldToCell_ = cellToWorld.inverse();
    cellScale_ = cellToWorld.largestScale();
    min_ = boundsMin;
    max_ = boundsMax;
    viewProjection_ = viewProjection;
    portals_.clear();
}

void PortalView::addPortal(const Mat4& portalToWorld, Vec3 boundsMin, Vec3 boundsMax) {
    Vec3 corners[8];
    boxCorners(portalToWorld, boundsMin, boundsMax, corners);
    Area a = screenArea(corners, 8);
    if (a.x1 < -1 || a.x0 > 1 || a.y1 < -1 || a.y0 > 1) return; // out of view
    portals_.push_back(a);
}

PortalView::Area PortalView::screenArea(const Vec3* corners, int count) const {
    Area a{2, 2, -2, -2};
    int behind = 0;
    for (int i = 0; i < count; ++i) {
        const Vec3& p = corners[i];
        const float* m = viewProjection_.data(); // column-major
        float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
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

bool PortalView::sees(Vec3 centre, float radius) const {
    if (!active_) return true;
    // Anything reaching into the cell is in the room.
    Vec3 local = worldToCell_.transformPoint(centre);
    float r = radius / std::max(cellScale_, 1e-6f);
    Vec3 nearest{std::clamp(local.x, min_.x, max_.x), std::clamp(local.y, min_.y, max_.y),
                 std::clamp(local.z, min_.z, max_.z)};
    if ((local - nearest).sqrLength() <= r * r) return true;
    if (portals_.empty()) return false;
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] =
            centre + Vec3{i & 1 ? radius : -radius, i & 2 ? radius : -radius, i & 4 ? radius : -radius};
    Area a = screenArea(corners, 8);
    if (a.x0 > a.x1) return true; // wholly behind the eye: the view's own culling decides
    for (const Area& p : portals_)
        if (a.x0 <= p.x1 && a.x1 >= p.x0 && a.y0 <= p.y1 && a.y1 >= p.y0) return true;
    return false;
}

} // namespace engine
