/*
 * Runs the animation step that the constructor binds into the world's frame systems. Animators and
 * skinned meshes are held as plain pointers, so each must be removed before it dies. A pass
 * evaluates the animators first and the meshes second, so that joints follow finished poses, and
 * only then drops the slots that removal has blanked.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMesh.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) {
    step_ = engine.world().systems().bind("animation", [this](float deltaTime) { evaluate(deltaTime); });
}

void AnimationSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    // Nulled, not erased: a pass may be walking the list.
    std::replace(animators_.begin(), animators_.end(), &animator, static_cast<Animator*>(nullptr));
    dirty_ = true;
}

void AnimationSystem::add(SkinnedMesh& mesh) {
    if (std::find(meshes_.begin(), meshes_.end(), &mesh) == meshes_.end()) meshes_.push_back(&mesh);
}

void AnimationSystem::remove(SkinnedMesh& mesh) {
    std::replace(meshes_.begin(), meshes_.end(), &mesh, static_cast<SkinnedMesh*>(nullptr));
    dirty_ = true;
}

template <class T> void AnimationSystem::compact(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void AnimationSystem::evaluate(float deltaTime) {
    // Index and size are read afresh each round, so an animator added during the pass cannot
    // invalidate the walk and is still evaluated in it.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) {
            // Caught per animator, so one that throws does not cost the others their frame.
            try {
                a->evaluate(deltaTime);
            } catch (const std::exception& e) {
                a->log().error("Animator on " + a->gameObject().path() + " failed: " + e.what(),
                               &a->gameObject());
            }
        }
    for (size_t i = 0; i < meshes_.size(); ++i)
        if (SkinnedMesh* m = meshes_[i]) m->updateJoints();
    if (dirty_) {
        compact(animators_);
        compact(meshes_);
        dirty_ = false;
    }
}

} // namespace engine
