#pragma once

#include "engine/core/FrameSystems.h"

#include <vector>

namespace engine {

class Animator;
class Engine;
class SkinnedMesh;

// The animation pass of the frame: after the update callbacks (the game's
// tick list among them) every enabled animator evaluates and hands out its
// root motion, then every skinned mesh takes its joints' new matrices.
class AnimationSystem {
public:
    explicit AnimationSystem(Engine& engine);
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void add(Animator& animator);
    void remove(Animator& animator);
    void add(SkinnedMesh& mesh);
    void remove(SkinnedMesh& mesh);

    // One pass over everything registered; the world calls it once per frame.
    void evaluate(float deltaTime);

private:
    template <class T> static void compact(std::vector<T*>& list);
    std::vector<Animator*> animators_;
    std::vector<SkinnedMesh*> meshes_;
    bool dirty_ = false;
    FrameSystems::Binding step_;
};

} // namespace engine
