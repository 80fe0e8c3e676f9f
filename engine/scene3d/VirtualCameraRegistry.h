#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine {

class CameraPoseGuard;
class Engine;
class VirtualCamera;

// The enabled virtual cameras on active objects, so the brain finds the live one
// without searching the hierarchy every frame. Lives on the engine.
class VirtualCameraRegistry {
public:
    explicit VirtualCameraRegistry(Engine&) {}

    // Called from VirtualCamera::onEnable / onDisable; returns the enable order.
    uint64_t add(VirtualCamera& camera);
    void remove(VirtualCamera& camera);

    // Highest priority; on a tie the most recently enabled. Null when there is none.
    VirtualCamera* live() const;
    size_t size() const { return cameras_.size(); }
    // Runs updateCamera once on every enabled camera for frame `frame`; later
    // calls for the same frame (a second brain) do nothing.
    void updateCameras(long frame, float deltaTime);
    // What corrects the brains' poses (null: they are used as they come).
    void setGuard(CameraPoseGuard* guard) { guard_ = guard; }
    CameraPoseGuard* guard() const { return guard_; }

private:
    CameraPoseGuard* guard_ = nullptr;
    std::vector<Ref<VirtualCamera>> cameras_;
    uint64_t nextOrder_ = 1;
    long updatedFrame_ = -1;
};

} // namespace engine
