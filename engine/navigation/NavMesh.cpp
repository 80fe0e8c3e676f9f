/*
 * Turns a triangle soup into a Detour navigation mesh and answers nearest-point queries on it. A
 * build runs the Recast stages in order (voxels, filtered spans, regions, contours, polygons,
 * detail heights), then packs the result into one tile and attaches a query to it. Each stage
 * reads what the one before it produced, so the first failure ends the build with an error text.
 * The mesh and the query are owned here and replaced together, while the filter lives as long as
 * the object.
 */
#include "engine/navigation/NavMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// Vertices are not shared between triangles, so base has to be taken before the pushes: the second
// triangle added gets indices 3, 4 and 5.
void NavGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
    int base = static_cast<int>(positions.size() / 3);
    for (Vec3 v : {a, b, c}) {
        positions.push_back(v.x);
        positions.push_back(v.y);
        positions.push_back(v.z);
    }
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(WalkFlag);
    filter_->setExcludeFlags(0);
}

NavMesh::~NavMesh() {
    clear();
}

// The query keeps a pointer to the mesh, so it goes first. Resetting both pointers lets clear run
// again, as it does at the start of build and in the destructor.
void NavMesh::clear() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
}

namespace {

// Owns the intermediate Recast structures of one build.
struct RecastBuild {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // The Recast free functions accept null, so any early return in build may leave the later
    // structures unallocated.
    ~RecastBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

} // namespace

// The old mesh is dropped before the input is even checked, so a failed build never leaves the
// previous mesh in use. Anything that still points into that mesh, such as a crowd, has to be
// released before this call.
bool NavMesh::build(const NavGeometry& geometry, const NavMeshSettings& s, std::string& error) {
    clear();
    if (geometry.empty()) {
        error = "no walkable geometry";
        return false;
    }
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Sizes become whole cells, rounded to the cautious side: height and radius up, climb down.
    // The default settings give 18 cells of headroom, 4 of climb and 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells, not scene units. With 0.2 cells, 64 cells cover 2.56 square units
    // and 400 cover 16; isolated regions below the first are dropped, and those below the second
    // are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour stores at most 6 vertices per polygon, so a higher value would make the packing step
    // fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;

    const float* verts = geometry.positions.data();
    const int nverts = static_cast<int>(geometry.positions.size() / 3);
    const int* tris = geometry.indices.data();
    const int ntris = static_cast<int>(geometry.indices.size() / 3);
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Room above the highest floor for the agents standing on it.
    cfg.bmax[1] += s.agentHeight;
    if (s.bounded) {
        const float lo[3] = {s.boundsMin.x, s.boundsMin.y, s.boundsMin.z};
        const float hi[3] = {s.boundsMax.x, s.boundsMax.y, s.boundsMax.z};
        for (int i = 0; i < 3; ++i) {
            // Intersects the geometry's box with the requested one, so the grid never grows beyond
            // the triangles themselves.
            cfg.bmin[i] = std::max(cfg.bmin[i], lo[i]);
            cfg.bmax[i] = std::min(cfg.bmax[i], hi[i]);
        }
        // Boxes that do not overlap turn inside out here, which would give a grid without cells.
        if (cfg.bmin[0] >= cfg.bmax[0] || cfg.bmin[1] >= cfg.bmax[1] || cfg.bmin[2] >= cfg.bmax[2]) {
            error = "no walkable geometry inside the bounds";
            return false;
        }
    }
    // The grid lies flat: width counts cells along x and height counts cells along z.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RecastBuild b;
    b.solid = rcAllocHeightfield();
    if (!b.solid ||
        !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "cannot allocate the height field";
        return false;
    }
    // Zero marks a triangle as unwalkable, and the next call raises only those whose normal points
    // up within the slope limit. Steep ones are still rasterised, so walls block the space they
    // fill.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *b.solid, cfg.walkableClimb)) {
        error = "cannot rasterise the triangles";
        return false;
    }
    // This filter can make spans walkable again, such as kerbs within the climb height, so it runs
    // before the two that remove ledges and spots with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    // The short-circuit chain keeps the order the steps depend on. Erosion pulls the surface back
    // from walls by the agent radius, so that later an agent can be treated as a point; the
    // distance field is then computed from the eroded area, and the regions from that field.
    if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf) || !rcBuildDistanceField(&ctx, *b.chf) ||
        !rcBuildRegions(&ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "cannot build the walkable regions";
        return false;
    }
    b.cset = rcAllocContourSet();
    if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset)) {
        error = "cannot trace the region contours";
        return false;
    }
    b.pmesh = rcAllocPolyMesh();
    if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) {
        error = "cannot build the polygon mesh";
        return false;
    }
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.dmesh || !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *b.dmesh)) {
        error = "cannot build the detail mesh";
        return false;
    }
    // The stages above also succeed when nothing walkable is left, for instance when every slope
    // is too steep, so that case gets its own message.
    if (b.pmesh->npolys == 0) {
        error = "the geometry has no surface an agent fits on";
        return false;
    }
    // Queries only find polygons whose flags the filter includes.
    for (int i = 0; i < b.pmesh->npolys; ++i)
        b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? WalkFlag : 0;

    // Polygon vertices are still in cell units, and bmin, cs and ch let Detour turn them into
    // world positions. The agent sizes are passed in scene units, not in cells. Packing copies the
    // arrays into a new buffer, so b may free them afterwards.
    dtNavMeshCreateParams params{};
    params.verts = b.pmesh->verts;
    params.vertCount = b.pmesh->nverts;
    params.polys = b.pmesh->polys;
    params.polyAreas = b.pmesh->areas;
    params.polyFlags = b.pmesh->flags;
    params.polyCount = b.pmesh->npolys;
    params.nvp = b.pmesh->nvp;
    params.detailMeshes = b.dmesh->meshes;
    params.detailVerts = b.dmesh->verts;
    params.detailVertsCount = b.dmesh->nverts;
    params.detailTris = b.dmesh->tris;
    params.detailTriCount = b.dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, b.pmesh->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, b.pmesh->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "cannot pack the navigation data";
        return false;
    }
    mesh_ = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the packed buffer to the mesh, which frees it with its tile.
    if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        if (!mesh_) dtFree(data);
        clear();
        error = "cannot initialise the navigation mesh";
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    // The query's node pool holds 2048 nodes, which bounds how far one path search can spread.
    if (!query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
        // built() looks only at mesh_, so a mesh left without its query would pass for a usable
        // one.
        clear();
        error = "cannot initialise the path query";
        return false;
    }
    return true;
}

int NavMesh::polygonCount() const {
    if (!mesh_) return 0;
    // The const pointer selects the public overload of getTile; the non-const one is private to
    // Detour.
    const dtNavMesh* m = mesh_;
    const dtMeshTile* tile = m->getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

bool NavMesh::nearestPoint(Vec3 p, Vec3& out, float reach) const {
    if (!query_) return false;
    const float centre[3] = {p.x, p.y, p.z};
    dtPolyRef ref = 0;
    float found[3];
    // A close search first, so a point above a stacked floor finds the floor beneath.
    const float near[3] = {std::min(reach, 2.0f), std::min(reach, 4.0f), std::min(reach, 2.0f)};
    // Detour reports success even when the box holds no polygon and then leaves the reference at
    // 0, so both are tested.
    if (dtStatusFailed(query_->findNearestPoly(centre, near, filter_.get(), &ref, found)) || !ref) {
        const float far[3] = {reach, reach, reach};
        if (dtStatusFailed(query_->findNearestPoly(centre, far, filter_.get(), &ref, found)) || !ref)
            return false;
    }
    // The search box finds polygons whose bounds overlap it; the closest point
    // on them can still lie outside it.
    if (std::fabs(found[0] - p.x) > reach || std::fabs(found[1] - p.y) > reach ||
        std::fabs(found[2] - p.z) > reach)
        return false;
    out = {found[0], found[1], found[2]};
    return true;
}

// Appends three points per triangle and does not empty out first.
void NavMesh::collectTriangles(std::vector<Vec3>& out) const {
    if (!mesh_) return;
    const dtNavMesh* m = mesh_;
    for (int t = 0; t < m->getMaxTiles(); ++t) {
        const dtMeshTile* tile = m->getTile(t);
        // Tile slots that hold no data have no header.
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            // Off-mesh connections are links between two points and have no surface to draw.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                // Each detail triangle takes four bytes: three vertex indices and one of edge
                // flags.
                const unsigned char* tri = &tile->detailTris[(pd.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below vertCount name the polygon's own corners, the rest its extra
                    // detail vertices. In a polygon of 4 corners, index 5 is the detail vertex at
                    // vertBase + 1.
                    const float* v = tri[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                    out.push_back({v[0], v[1], v[2]});
                }
            }
        }
    }
}

} // namespace engine
