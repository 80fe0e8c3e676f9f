/*
 * Keeps one list of handles that cameras join and leave as they are enabled and disabled;
 * updateCameras advances them once a frame and live picks the winner.
 */
#include "engine/scene3d/VirtualCameraRegistry.h"

#include "engine/scene3d/VirtualCamera.h"

#include <algorithm>

namespace engine {

uint64_t VirtualCameraRegistry::add(VirtualCamera& camera) {
    // Removing first keeps a camera listed once even if added twice.
    remove(camera);
    cameras_.emplace_back(&camera);
    return nextOrder_++;
}

void VirtualCameraRegistry::remove(VirtualCamera& camera) {
    // Also drops handles whose camera is gone without having been disabled.
    std::erase_if(cameras_, [&](const Ref<VirtualCamera>& r) { return !r.alive() || r.get() == &camera; });
}

void VirtualCameraRegistry::updateCameras(long frame, float deltaTime) {
    if (frame == updatedFrame_) return;
    // Set before the loop, so a nested call for the same frame returns at once.
    updatedFrame_ = frame;
    // By index: a camera's update may enable or disable cameras.
    for (size_t i = 0; i < cameras_.size(); ++i) {
        VirtualCamera* c = cameras_[i].get();
        if (c && c->isActiveAndEnabled()) c->updateCamera(deltaTime);
    }
}

VirtualCamera* VirtualCameraRegistry::live() const {
    VirtualCamera* best = nullptr;
    for (const auto& ref : cameras_) {
        VirtualCamera* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // Priorities 10, 20, 20 with orders 3, 1, 2 pick the third.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->enableOrder() > best->enableOrder()))
            best = c;
    }
    return best;
}

} // namespace engine
