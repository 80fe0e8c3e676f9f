#pragma once

#include "engine/math/Vec3.h"

#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// How the walkable surface is sampled from the level's triangles, in scene units.
struct NavMeshSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 1.8f;
    float agentRadius = 0.4f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    // When set, only the part of the geometry inside this box (world space) is
    // walked on: a level's mesh leaves out the rest of a large world.
    bool bounded = false;
    Vec3 boundsMin, boundsMax;
};

// Triangles in world space that the navigation mesh is built from.
struct NavGeometry {
    std::vector<float> positions; // x, y, z per vertex
    std::vector<int> indices;     // three per triangle
    void addTriangle(Vec3 a, Vec3 b, Vec3 c);
    bool empty() const { return indices.empty(); }
};

// A single-tile navigation mesh with the query object that searches it.
// Every polygon built on walkable ground carries the Walk flag, which the
// default filter asks for.
class NavMesh {
public:
    static constexpr unsigned short WalkFlag = 1;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh with one built from `geometry`. On failure the mesh is
    // left empty and `error` says which step failed.
    bool build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string& error);
    void clear();
    bool built() const { return mesh_ != nullptr; }
    int polygonCount() const;

    // The nearest point on the mesh within `reach` units of `p` (per axis), or false.
    bool nearestPoint(Vec3 p, Vec3& out, float reach = 50.0f) const;
    // The triangles of every polygon's detail mesh, for drawing.
    void collectTriangles(std::vector<Vec3>& out) const;

    dtNavMesh* detour() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
};

} // namespace engine
