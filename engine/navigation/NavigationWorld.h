#pragma once

#include "engine/navigation/NavMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtCrowd;

namespace engine {

class Engine;
class World;
class NavMeshAgent;

// The scene's navigation: one mesh and the crowd that moves every agent on it.
// The mesh is built when asked (a NavMeshSurface does so when its scene starts)
// from the static colliders on the walkable layers and from the meshes of
// model nodes whose names contain "_Walk". The crowd advances once per frame,
// at the first agent update of that frame.
class NavigationWorld {
public:
    static constexpr int MaxAgents = 256;

    explicit NavigationWorld(Engine& engine);
    ~NavigationWorld();

    NavMeshSettings settings;
    // Bit i set: colliders on layer i are walked on (and walked around).
    uint32_t walkableLayers = ~0u;

    // Gathers the scene's walkable geometry and builds the mesh from it; agents
    // join the new mesh at their next update. False (with a logged error) when
    // nothing walkable was found.
    bool rebuild();
    // Builds from given triangles (tests, tools).
    bool build(const NavGeometry& geometry);
    NavGeometry gatherGeometry() const;

    const NavMesh& mesh() const { return mesh_; }
    dtCrowd* crowd() const { return crowd_; }
    // Changes whenever the mesh is rebuilt, so agents know to join again.
    uint32_t generation() const { return generation_; }

    // Advances the crowd by the frame's time once per frame.
    void updateCrowd();

    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }

    // Last build, for the overlay and logs.
    const std::string& lastError() const { return lastError_; }

private:
    Engine& engine_;
    NavMesh mesh_;
    dtCrowd* crowd_ = nullptr;
    uint32_t generation_ = 0;
    long crowdFrame_ = -1;
    std::vector<NavMeshAgent*> agents_;
    std::string lastError_;
};

} // namespace engine
