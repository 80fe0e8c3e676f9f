/*
 * Owns the navigation mesh and the crowd walking on it, and feeds them from the scene's static
 * colliders and named floors. A rebuild gathers triangles, builds the mesh and then creates a
 * fresh crowd, which agents join again from their own update. The list of agents is not owning; it
 * exists so that they can be told when their crowd goes away.
 */
#include "engine/navigation/NavigationWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshRenderer.h"

#include <recastnavigation/DetourCrowd.h>

#include <algorithm>

namespace engine {

NavigationWorld::NavigationWorld(Engine& engine) : engine_(engine) {}

// Agents may outlive this object, so they drop their slot index before the crowd is freed.
NavigationWorld::~NavigationWorld() {
    for (auto* a : agents_)
        a->forgetCrowd();
    dtFreeCrowd(crowd_);
}

namespace {

// The bits of i choose the side on each axis: corner 5 (binary 101) lies at +x, -y, +z.
// Transforming the corners one by one carries over the object's rotation and scale.
void addBox(NavGeometry& g, const Transform& t, Vec3 center, Vec3 size) {
    Vec3 h = size * 0.5f;
    Vec3 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] =
            t.transformPoint(center + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Each face wound counter-clockwise seen from outside (y up).
    static constexpr int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                                        {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Each quad splits along its first diagonal: the top face {2, 6, 7, 3} becomes 2, 6, 7 and 2,
    // 7, 3. Its normal has to point up or Recast would not count it as ground.
    for (const auto& f : faces) {
        g.addTriangle(c[f[0]], c[f[1]], c[f[2]]);
        g.addTriangle(c[f[0]], c[f[2]], c[f[3]]);
    }
}

void addMesh(NavGeometry& g, const Transform& t, const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    // Adding 2 to i, rather than subtracting from the unsigned size, handles an empty list and
    // skips an incomplete last triangle.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        g.addTriangle(t.transformPoint(v[idx[i]].position), t.transformPoint(v[idx[i + 1]].position),
                      t.transformPoint(v[idx[i + 2]].position));
}

} // namespace

NavGeometry NavigationWorld::gatherGeometry() const {
    NavGeometry g;
    engine_.world().forEachObject(
        [&](GameObject& o) {
            for (auto* c : o.getComponents<Collider>()) {
                // Moving bodies and trigger volumes are not ground.
                if (!c->enabled() || c->isTrigger || o.getComponentInParent<Rigidbody>()) continue;
                // The mask keeps the shift below 32; an object on layer 3 is tested against bit
                // value 8.
                if (!(walkableLayers & (1u << (o.layer() & 31)))) continue;
                if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                    addBox(g, o.transform(), box->center, box->size);
                } else if (auto* mc = dynamic_cast<MeshCollider*>(c)) {
                    // A collider without a mesh of its own borrows the one its object renders.
                    const Mesh* m = mc->sharedMesh.get();
                    if (!m)
                        if (auto* r = o.getComponent<MeshRenderer>()) m = r->mesh();
                    if (m) addMesh(g, o.transform(), *m);
                }
            }
            // Walkable floors of loaded models, by name.
            if (o.name().find("_Walk") != std::string::npos)
                if (auto* r = o.getComponent<MeshRenderer>(); r && !o.getComponent<MeshCollider>())
                    if (const Mesh* m = r->mesh()) addMesh(g, o.transform(), *m);
        },
        false);
    return g;
}

bool NavigationWorld::rebuild() {
    return build(gatherGeometry());
}

// The crowd points into the mesh, so it is freed before mesh_.build discards that mesh. Raising
// the generation invalidates indices from the old crowd, even when the build then fails.
bool NavigationWorld::build(const NavGeometry& geometry) {
    for (auto* a : agents_)
        a->forgetCrowd();
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    ++generation_;
    lastError_.clear();
    if (!mesh_.build(geometry, settings, lastError_)) {
        engine_.log().error("Navigation mesh not built: " + lastError_);
        return false;
    }
    crowd_ = dtAllocCrowd();
    // The radius given here is the largest the crowd plans for, at least 1 unit: the default 0.4
    // doubles to 0.8 and is raised to 1.
    if (!crowd_ || !crowd_->init(MaxAgents, std::max(settings.agentRadius * 2, 1.0f), mesh_.detour())) {
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        lastError_ = "cannot initialise the crowd";
        engine_.log().error("Navigation mesh not built: " + lastError_);
        return false;
    }
    // The high quality avoidance setting of the crowd.
    dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
    // The edits start from a copy of slot 0, so fields not named here keep Detour's defaults.
    params.velBias = 0.5f;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 3;
    params.adaptiveDepth = 3;
    crowd_->setObstacleAvoidanceParams(0, &params);
    crowd_->getEditableFilter(0)->setIncludeFlags(NavMesh::WalkFlag);
    return true;
}

void NavigationWorld::updateCrowd() {
    World& world = engine_.world();
    long frame = world.time().frameCount;
    if (!crowd_ || frame == crowdFrame_) return;
    // The frame is recorded before the time check, so a paused frame with a zero step counts as
    // handled too.
    crowdFrame_ = frame;
    float dt = world.time().deltaTime;
    if (dt > 0) crowd_->update(dt, nullptr);
}

// Enabling an agent twice leaves a single entry, and removing one that is not listed changes
// nothing.
void NavigationWorld::addAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavigationWorld::removeAgent(NavMeshAgent& agent) {
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

} // namespace engine
