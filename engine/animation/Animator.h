#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/NodePose.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StateHook;
class Transform;
class TypeRegistry;

// Plays an animator controller on the nodes below its object: parameters,
// layers of states with cross-fades, state hooks, animation events and root
// motion. It evaluates once per frame after the update callbacks. Clips drive
// nodes by name; the avatar names the humanoid bones (the root motion comes
// from Hips). Without a controller the animator leaves the pose alone, so a
// timeline can drive the nodes instead.
class Animator : public Component {
public:
    // The state machine; null for none. May be swapped or removed at any time.
    std::shared_ptr<AnimatorController> controller;
    // The humanoid bone mapping; null for none (root motion then comes from a
    // node named "Hips", if there is one).
    std::shared_ptr<Avatar> avatar;
    // Moves the object by the root motion when no component takes it.
    bool applyRootMotion = true;
    // Multiplies the speed of every state.
    float speed = 1;

    // ---- parameters (unknown names are reported once and ignored) ----
    void SetFloat(std::string_view name, float value);
    // Moves the parameter toward `value` with critically damped smoothing.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // Set until a transition that tests it is taken.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // ---- states; layer -1 picks the first layer that has the state ----
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Cross-fades into the state over `duration` seconds.
    void CrossFade(std::string_view state, float duration, int layer = -1, float normalizedTime = 0);
    bool HasState(int layer, std::string_view state) const;
    // The playing state (the source while a cross-fade runs); "" without a controller.
    std::string_view currentStateName(int layer = 0) const;
    // The cross-fade's target, or "".
    std::string_view nextStateName(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    // Whole loops plus the fraction of the current one.
    float normalizedTime(int layer = 0) const;
    int layerCount() const;
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);

    // ---- root motion of the last evaluation, in world space ----
    Vec3 deltaPosition() const { return deltaPosition_; }
    // The root's turn; the root keeps its rotation in the pose, so this is identity.
    Quat deltaRotation() const { return Quat::identity(); }

    // The node playing a humanoid bone, found through the avatar; null without one.
    Transform* GetBoneTransform(HumanBone bone);
    // Finds the nodes again (after the model below the object changed).
    void Rebind() { bindDirty_ = true; }

    // Advances the state machine by `deltaTime` and poses the nodes. The
    // animation pass calls it once per frame; tests may call it directly.
    void evaluate(float deltaTime);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void registerType(TypeRegistry& registry);

private:
    // The forms event lists call.
    void playOperation(const std::string& state) { Play(state); }
    void setTriggerOperation(const std::string& name) { SetTrigger(name); }
    void resetTriggerOperation(const std::string& name) { ResetTrigger(name); }

    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;
    };
    struct Bone {
        Ref<Transform> transform;
        NodePose rest;
    };
    struct LayerRun {
        int state = -1;
        float time = 0, prevTime = 0;
        int next = -1;
        float nextTime = 0, nextPrevTime = 0;
        float fadeElapsed = 0, fadeDuration = 0;
        float weight = 1;
        bool entered = false;
    };
    struct HookEntry {
        int layer;
        int state;
        Ref<Component> hook;
    };
    using State = AnimatorController::State;
    using Motion = AnimatorController::Motion;

    Param* param(std::string_view name, AnimatorController::ParameterType type, const char* what);
    const Param* param(std::string_view name, AnimatorController::ParameterType type, const char* what) const;
    // True the first time a name is reported; problems are logged once per name.
    bool firstReport(std::string_view key) const;
    void report(const std::string& what) const;
    void adoptController();
    void bind();
    Transform* findNode(std::string_view name) const;
    static NodePose restPose(Transform& t);
    void createHooks();
    void destroyHooks();
    int layerOf(std::string_view state, int layer) const;

    void stepLayer(int index, float deltaTime);
    float stateSpeed(const State& state) const;
    float motionLength(const Motion& motion) const;
    float childWeight(const Motion& motion, size_t child) const;
    bool conditionsHold(const AnimatorController::Transition& t) const;
    bool exitTimeReached(const AnimatorController::Transition& t, const State& state,
                         const LayerRun& run) const;
    void startTransition(int index, const AnimatorController::Transition& t);
    void enter(int layer, int state, float time);
    void callHooks(int layer, int state, float time, int moment);
    void fireEvents(int layer, int state, float from, float to);

    void sampleState(int layer, int state, float time, float prevTime, std::vector<NodePose>& out,
                     float rootWeight);
    void sampleClip(int clip, float normalized, bool loop, std::vector<NodePose>& out);
    Vec3 clipRootDelta(int clip, float from, float to, bool loop) const;
    void applyLayer(int index, float weight);

    std::shared_ptr<AnimatorController> bound_;
    std::shared_ptr<Avatar> boundAvatar_;
    bool bindDirty_ = true;
    bool boundActive_ = false; // the bound nodes were switched on when found
    std::vector<Param> params_;
    std::vector<LayerRun> layers_;
    std::vector<Bone> bones_;
    // Per controller clip: the bone each channel drives (-1 for none) and the
    // root's translation channel (-1 for none).
    std::vector<std::vector<int>> clipBones_;
    std::vector<int> clipRootChannel_;
    // Per clip: how much its root translation is scaled, the height of this
    // figure's hips over that of the figure the clip was made on (a child
    // playing a grown-up's idle stands on the ground, not at her hip height).
    std::vector<float> clipRootScale_;
    // Per layer: 1 for each bone the layer drives.
    std::vector<std::vector<char>> layerMasks_;
    int rootBone_ = -1;
    std::vector<Ref<Transform>> humanBones_;
    std::vector<HookEntry> hooks_;
    std::vector<Ref<Component>> retired_; // hooks of a replaced controller, awaiting destruction
    std::shared_ptr<AnimatorController> hooksFor_;
    // Pose buffers, one per bone each, sized when binding.
    std::vector<NodePose> pose_, layerPose_, statePose_, nextPose_, childPose_, refPose_;
    Vec3 rootDelta_;
    Vec3 deltaPosition_;
    mutable std::vector<std::string> reported_;
    bool registered_ = false;
};

} // namespace engine
