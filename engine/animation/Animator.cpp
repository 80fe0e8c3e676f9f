/*
 * Plays a controller's layered state machines on a node hierarchy. Each evaluation adopts a
 * changed controller, binds clip channels to nodes by name when needed, steps the layers
 * (transitions, hooks, events), then blends the sampled states into one pose and writes it to the
 * transforms. Horizontal movement of the root bone is gathered on the way and given to a move
 * handler or to the object itself. Parameters, layer runs and bone tables are indexed in step with
 * the bound controller, so they are rebuilt when it changes; calls that set something adopt a new
 * controller first, while plain queries do not.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/IAnimatorMoveHandler.h"
#include "engine/animation/ModelInstance.h"
#include "engine/animation/ModelNode.h"
#include "engine/animation/StateHook.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

using ParameterType = AnimatorController::ParameterType;

namespace {

const char* parameterTypeName(ParameterType t) {
    switch (t) {
    case ParameterType::Float:
        return "float";
    case ParameterType::Int:
        return "int";
    case ParameterType::Bool:
        return "bool";
    case ParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

enum Moment { Enter, Update, Exit };

// Depth-first search in child order that never tests the starting transform itself. With
// activeOnly an inactive child is skipped together with everything below it.
Transform* findBelow(Transform& t, std::string_view name, bool activeOnly) {
    for (size_t i = 0; i < t.childCount(); ++i) {
        Transform* c = t.child(i);
        if (activeOnly && !c->gameObject().activeInHierarchy()) continue;
        if (c->gameObject().name() == name) return c;
        if (Transform* found = findBelow(*c, name, activeOnly)) return found;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- parameters

bool Animator::firstReport(std::string_view key) const {
    // One list serves parameter, state and event names alike, so a name is reported once whatever
    // the complaint was. Adopting a controller empties the list and lets the warnings appear
    // again.
    for (const std::string& r : reported_)
        if (r == key) return false;
    reported_.emplace_back(key);
    return true;
}

void Animator::report(const std::string& what) const {
    log().warning("Animator on " + gameObject().path() + ": " + what, &gameObject());
}

// Adopts a newly assigned controller before the lookup, so a value set right after the assignment
// lands in the new parameter list and is not wiped by a later adoption.
Animator::Param* Animator::param(std::string_view name, ParameterType type, const char* what) {
    if (controller != bound_) adoptController();
    return const_cast<Param*>(std::as_const(*this).param(name, type, what));
}

// Resolves a name to its slot in params_, which runs parallel to the bound controller's parameter
// list. An unknown name or a wrong type gives null, which the setters ignore and the getters turn
// into zero or false.
const Animator::Param* Animator::param(std::string_view name, ParameterType type, const char* what) const {
    // Without a controller (a timeline is posing the character) there is nothing to set.
    if (!bound_ || controller != bound_) return nullptr;
    int i = bound_->findParameter(name);
    if (i < 0) {
        if (firstReport(name)) report(std::string(what) + ": no parameter \"" + std::string(name) + "\"");
        return nullptr;
    }
    ParameterType actual = bound_->parameters()[static_cast<size_t>(i)].type;
    if (actual != type) {
        if (firstReport(name))
            report(std::string(what) + ": parameter \"" + std::string(name) + "\" is a " +
                   parameterTypeName(actual) + ", not a " + parameterTypeName(type));
        return nullptr;
    }
    return &params_[static_cast<size_t>(i)];
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = param(name, ParameterType::Float, "SetFloat")) {
        p->f = value;
        // An undamped set drops the smoothing velocity, so a later damped call starts from rest.
        p->velocity = 0;
    }
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Param* p = param(name, ParameterType::Float, "SetFloat");
    if (!p) return;
    // Without a damp time the value jumps to its target. With one, but no time passed, value and
    // velocity both stay as they are.
    if (dampTime <= 0) {
        p->f = value;
        p->velocity = 0;
    } else if (deltaTime > 0) {
        p->f = mathf::smoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
    }
}

float Animator::GetFloat(std::string_view name) const {
    const Param* p = param(name, ParameterType::Float, "GetFloat");
    return p ? p->f : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = param(name, ParameterType::Bool, "SetBool")) p->b = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = param(name, ParameterType::Bool, "GetBool");
    return p && p->b;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = param(name, ParameterType::Int, "SetInteger")) p->i = value;
}

int Animator::GetInteger(std::string_view name) const {
    const Param* p = param(name, ParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (Param* p = param(name, ParameterType::Trigger, "SetTrigger")) p->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = param(name, ParameterType::Trigger, "ResetTrigger")) p->b = false;
}

// ---------------------------------------------------------------- states

int Animator::layerOf(std::string_view state, int layer) const {
    if (!bound_) return -1;
    const auto& layers = bound_->layers();
    if (layer >= 0)
        return static_cast<size_t>(layer) < layers.size() &&
                       layers[static_cast<size_t>(layer)].findState(state) >= 0
                   ? layer
                   : -1;
    for (size_t l = 0; l < layers.size(); ++l)
        if (layers[l].findState(state) >= 0) return static_cast<int>(l);
    return -1;
}

bool Animator::HasState(int layer, std::string_view state) const {
    // Asks the assigned controller, not the bound one, so the answer is right even before a new
    // controller has been adopted.
    const AnimatorController* c = controller.get();
    return c && layer >= 0 && static_cast<size_t>(layer) < c->layers().size() &&
           c->layers()[static_cast<size_t>(layer)].findState(state) >= 0;
}

// Jumps to a state without a fade. Hooks of a pending fade target exit first, then those of the
// current state, and only after the switch does the new state enter.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (controller != bound_) adoptController();
    int l = layerOf(state, layer);
    if (l < 0) {
        if (bound_ && firstReport(state)) report("Play: no state \"" + std::string(state) + "\"");
        return;
    }
    LayerRun& run = layers_[static_cast<size_t>(l)];
    int s = bound_->layers()[static_cast<size_t>(l)].findState(state);
    // A layer that was never entered has had no Enter call, so it owes no Exit either.
    if (run.entered) {
        if (run.next >= 0) callHooks(l, run.next, run.nextTime, Exit);
        callHooks(l, run.state, run.time, Exit);
    }
    run.entered = true;
    run.next = -1;
    run.state = s;
    // Equal times leave an empty span behind the jump, so the skipped stretch yields neither
    // events nor root motion.
    run.time = run.prevTime = normalizedTime;
    callHooks(l, s, normalizedTime, Enter);
}

void Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    if (controller != bound_) adoptController();
    int l = layerOf(state, layer);
    if (l < 0) {
        if (bound_ && firstReport(state)) report("CrossFade: no state \"" + std::string(state) + "\"");
        return;
    }
    // A transition made on the spot, with no conditions, so starting it uses up no triggers.
    // Negative durations become 0, which startTransition treats as an immediate switch.
    AnimatorController::Transition t;
    t.target = bound_->layers()[static_cast<size_t>(l)].findState(state);
    t.duration = std::max(0.0f, duration);
    t.offset = normalizedTime;
    LayerRun& run = layers_[static_cast<size_t>(l)];
    // The state being left must have been entered, or its hooks would get an Exit without an
    // Enter.
    if (!run.entered) {
        run.entered = true;
        callHooks(l, run.state, run.time, Enter);
    }
    startTransition(l, t);
}

// During a cross-fade this is still the state being left; the target becomes current when the fade
// completes. The name is empty while an assigned controller waits to be adopted, because layers_
// still describes the previous one.
std::string_view Animator::currentStateName(int layer) const {
    if (!bound_ || controller != bound_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size())
        return {};
    return bound_->layers()[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)]
        .name;
}

std::string_view Animator::nextStateName(int layer) const {
    if (!isInTransition(layer)) return {};
    return bound_->layers()[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].next)]
        .name;
}

bool Animator::isInTransition(int layer) const {
    return bound_ && controller == bound_ && layer >= 0 && static_cast<size_t>(layer) < layers_.size() &&
           layers_[static_cast<size_t>(layer)].next >= 0;
}

// The whole part counts completed plays: 2.25 is a quarter of the way into the third round of a
// looping state. The value also grows past 1 on a state that does not loop.
float Animator::normalizedTime(int layer) const {
    if (!bound_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return 0;
    return layers_[static_cast<size_t>(layer)].time;
}

int Animator::layerCount() const {
    return controller ? static_cast<int>(controller->layers().size()) : 0;
}

float Animator::layerWeight(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return 0;
    return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (controller != bound_) adoptController();
    // The base layer is left out because evaluate applies it at full weight in any case.
    if (layer > 0 && static_cast<size_t>(layer) < layers_.size())
        layers_[static_cast<size_t>(layer)].weight = mathf::clamp01(weight);
}

// Binds on demand, so bones can be asked for before the first evaluation or right after the avatar
// was changed. A bone whose node was not found gives null.
Transform* Animator::GetBoneTransform(HumanBone bone) {
    if (avatar != boundAvatar_ || bindDirty_) {
        boundAvatar_ = avatar;
        bind();
    }
    auto i = static_cast<size_t>(bone);
    return i < humanBones_.size() ? humanBones_[i].get() : nullptr;
}

// ---------------------------------------------------------------- binding

void Animator::adoptController() {
    // Restarts everything kept per controller: parameters return to their defaults and each layer
    // to its default state, not yet entered, so Enter hooks run on the next step. The node binding
    // is only marked stale here, since bind does that work later.
    bound_ = controller;
    bindDirty_ = true;
    reported_.clear();
    if (!bound_) return; // hooks stay for when the controller is given back
    params_.assign(bound_->parameters().size(), {});
    for (size_t i = 0; i < params_.size(); ++i) {
        const auto& p = bound_->parameters()[i];
        params_[i].f = p.defaultFloat;
        params_[i].i = p.defaultInt;
        // Triggers share the flag with bools but start out cleared, whatever default the
        // controller holds.
        params_[i].b = p.type == ParameterType::Bool && p.defaultBool;
    }
    layers_.assign(bound_->layers().size(), {});
    for (size_t l = 0; l < layers_.size(); ++l) {
        layers_[l].state = bound_->layers()[l].defaultState;
        layers_[l].weight = l == 0 ? 1.0f : bound_->layers()[l].weight;
    }
    // hooksFor_ remembers whose hooks are on the object. Taking the controller away and giving the
    // same one back resets the states but keeps the hook components with the data they have
    // gathered.
    if (hooksFor_ != bound_) {
        destroyHooks();
        createHooks();
    }
}

// Gives each hook entry of each state its own component on the object, recorded with layer and
// state so that callHooks can find it.
void Animator::createHooks() {
    hooksFor_ = bound_;
    TypeRegistry& types = engine().types();
    const auto& layers = bound_->layers();
    for (size_t l = 0; l < layers.size(); ++l)
        for (size_t s = 0; s < layers[l].states.size(); ++s)
            for (const auto& wanted : layers[l].states[s].hooks) {
                // A copied object brings the hooks of the original along: take those over.
                Component* copied = nullptr;
                for (const auto& c : gameObject().components()) {
                    if (!dynamic_cast<StateHook*>(c.get()) || c->typeName() != wanted.type) continue;
                    // A component already recorded serves another entry, and a retired one is
                    // about to be destroyed; neither may be taken over. Two states that want the
                    // same hook type therefore end up with two components.
                    bool claimed = false;
                    for (const auto& h : hooks_)
                        claimed = claimed || h.hook.get() == c.get();
                    for (const auto& r : retired_)
                        claimed = claimed || r.get() == c.get();
                    if (!claimed) {
                        copied = c.get();
                        break;
                    }
                }
                if (copied) {
                    // A hook taken over keeps its own field values; the controller's are applied
                    // only to newly made ones.
                    hooks_.push_back({static_cast<int>(l), static_cast<int>(s), Ref<Component>(copied)});
                    continue;
                }
                std::unique_ptr<Component> made = types.create(wanted.type);
                auto* hook = dynamic_cast<StateHook*>(made.get());
                if (!hook) {
                    log().error("Animator on " + gameObject().path() + ": \"" + wanted.type +
                                    "\" is not a state hook type",
                                &gameObject());
                    continue;
                }
                // The fields are set before the component joins the object, so it arrives already
                // configured. A field that fails is logged and the hook is still added.
                StateHook::applyFields(*hook, wanted.fields,
                                       [&](const std::string& key, const std::string& message) {
                                           log().error("Animator on " + gameObject().path() + ": hook " +
                                                           wanted.type + "." + key + ": " + message,
                                                       &gameObject());
                                       });
                Component* added = gameObject().addComponent(std::move(made));
                hooks_.push_back({static_cast<int>(l), static_cast<int>(s), Ref<Component>(added)});
            }
}

void Animator::destroyHooks() {
    // Destruction waits for the end of the frame; until then they must not be taken over.
    std::erase_if(retired_, [](const Ref<Component>& r) { return !r; });
    for (auto& h : hooks_)
        if (Component* c = h.hook.get()) {
            world().destroy(c);
            retired_.emplace_back(c);
        }
    // With both the list and hooksFor_ cleared, the next adoption of any controller builds a fresh
    // set.
    hooks_.clear();
    hooksFor_.reset();
}

Transform* Animator::findNode(std::string_view name) const {
    if (name.empty()) return nullptr;
    // Active nodes first: a character may carry several models of which one is shown.
    if (Transform* t = findBelow(transform(), name, true)) return t;
    // The second pass also accepts inactive nodes, so a hidden model can still be bound when no
    // shown one has the name.
    return findBelow(transform(), name, false);
}

NodePose Animator::restPose(Transform& t) {
    // A model's node rests where the model puts it, whatever a timeline left behind.
    auto* marker = t.gameObject().getComponent<ModelNode>();
    auto* instance = marker ? t.gameObject().getComponentInParent<ModelInstance>() : nullptr;
    if (instance && instance->model && marker->node >= 0 &&
        static_cast<size_t>(marker->node) < instance->model->nodes().size())
        return instance->model->nodes()[static_cast<size_t>(marker->node)].rest;
    // Nodes that no model describes rest where they stand at the moment of binding.
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

// Rebuilds the tables that link clips to nodes. The order matters: clips and root name add bones
// first, and the masks and pose buffers are sized afterwards from the final bone count.
void Animator::bind() {
    bindDirty_ = false;
    bones_.clear();
    clipBones_.clear();
    clipRootChannel_.clear();
    clipRootScale_.clear();
    layerMasks_.clear();
    rootBone_ = -1;
    humanBones_.assign(Avatar::BoneCount, {});
    // Returns the bone with that name, adding it on first use, so the translation, rotation and
    // scale channels of one node share an entry. A name with no node gives -1 and its channels are
    // skipped when sampling.
    auto boneIndex = [&](std::string_view name) {
        for (size_t i = 0; i < bones_.size(); ++i)
            if (bones_[i].transform && bones_[i].transform->gameObject().name() == name)
                return static_cast<int>(i);
        Transform* t = findNode(name);
        if (!t) return -1;
        bones_.push_back({Ref<Transform>(t), restPose(*t)});
        return static_cast<int>(bones_.size() - 1);
    };
    if (avatar)
        for (size_t b = 0; b < Avatar::BoneCount; ++b)
            humanBones_[b] = findNode(avatar->nodeName(static_cast<HumanBone>(b)));
    if (bound_) {
        std::string rootName = avatar ? avatar->nodeName(HumanBone::Hips) : std::string("Hips");
        for (const AnimationClip* clip : bound_->clips()) {
            std::vector<int> map(clip->channels.size(), -1);
            int rootChannel = -1;
            for (size_t c = 0; c < clip->channels.size(); ++c) {
                map[c] = boneIndex(clip->channels[c].node);
                // Remembers which channel moves the root, since root motion is read from that
                // channel directly. Should a clip hold several, the last one counts.
                if (clip->channels[c].node == rootName &&
                    clip->channels[c].path == AnimationClip::Path::Translation)
                    rootChannel = static_cast<int>(c);
            }
            clipBones_.push_back(std::move(map));
            clipRootChannel_.push_back(rootChannel);
        }
        rootBone_ = boneIndex(rootName);
        // Without a root node there is nothing to take motion from, so the root channels are
        // dropped for all clips.
        for (size_t i = 0; i < clipRootChannel_.size(); ++i)
            if (rootBone_ < 0) clipRootChannel_[i] = -1;
        // Fits a clip made on a taller or shorter model. If its source model's root rests at
        // height 1.0 and this one's at 0.9, root translations are multiplied by 0.9, which keeps
        // feet near the ground and shortens strides to match.
        clipRootScale_.assign(clipRootChannel_.size(), 1.0f);
        if (rootBone_ >= 0) {
            const float own = bones_[static_cast<size_t>(rootBone_)].rest.translation.y;
            for (size_t i = 0; i < clipRootScale_.size(); ++i) {
                const ModelAsset* source = bound_->clipSource(i);
                if (!source || clipRootChannel_[i] < 0) continue;
                for (const auto& node : source->nodes())
                    if (node.name == rootName) {
                        const float made = node.rest.translation.y;
                        // Heights near zero give no usable ratio, and differences within a
                        // thousandth count as equal. In both cases the scale stays exactly 1, the
                        // value sampleClip tests for to skip the scaling.
                        if (made > 1e-3f && own > 1e-3f && std::fabs(own / made - 1) > 1e-3f)
                            clipRootScale_[i] = own / made;
                        break;
                    }
            }
        }
        for (const auto& layer : bound_->layers()) {
            // An empty mask lets the layer drive all bones. Otherwise a bone takes part when it,
            // or a parent below the animator's own object, is named in the mask, so naming one
            // shoulder covers the whole arm.
            std::vector<char> mask(bones_.size(), layer.mask.empty() ? 1 : 0);
            if (!layer.mask.empty())
                for (size_t b = 0; b < bones_.size(); ++b)
                    for (Transform* t = bones_[b].transform.get(); t && t != &transform(); t = t->parent())
                        if (std::find(layer.mask.begin(), layer.mask.end(), t->gameObject().name()) !=
                            layer.mask.end())
                            mask[b] = 1;
            layerMasks_.push_back(std::move(mask));
        }
    }
    for (auto* buffer : {&pose_, &layerPose_, &statePose_, &nextPose_, &childPose_, &refPose_})
        buffer->resize(bones_.size());
    // Remembered so that evaluate looks for another model only when the bound one goes from shown
    // to hidden. A model that was hidden at binding does not cause a new search every frame.
    boundActive_ = !bones_.empty() && bones_.front().transform->gameObject().activeInHierarchy();
}

// ---------------------------------------------------------------- state machine

float Animator::stateSpeed(const State& state) const {
    // The factors multiply: animator speed 1, state speed 1.5 and a parameter of 0.5 play at 0.75.
    // Zero holds the state still.
    float s = speed * state.speed;
    if (state.speedParameter >= 0) s *= params_[static_cast<size_t>(state.speedParameter)].f;
    return s;
}

// The share of one child in a blend, from the current parameters. Callers pass an index within the
// child list, so that list is not empty here.
float Animator::childWeight(const Motion& motion, size_t child) const {
    const auto& ch = motion.children;
    if (motion.kind == AnimatorController::MotionKind::Blend1D) {
        float x = motion.parameterX >= 0 ? params_[static_cast<size_t>(motion.parameterX)].f : 0;
        // Expects thresholds in ascending order. Outside their range the nearest end child takes
        // everything.
        if (x <= ch.front().threshold) return child == 0 ? 1.0f : 0.0f;
        if (x >= ch.back().threshold) return child == ch.size() - 1 ? 1.0f : 0.0f;
        for (size_t k = 0; k + 1 < ch.size(); ++k)
            if (x < ch[k + 1].threshold) {
                // With thresholds 0, 2 and 6 and x = 3, the second gap is found and f = (3 - 2) /
                // (6 - 2) = 0.25, so the middle child gets 0.75 and the last 0.25. Earlier gaps
                // failed the test, so x is at or above the lower threshold and the divisor is
                // positive.
                float f = (x - ch[k].threshold) / (ch[k + 1].threshold - ch[k].threshold);
                return child == k ? 1 - f : child == k + 1 ? f : 0.0f;
            }
        return 0;
    }
    // 2D: gradient bands. A child's influence fades along the line toward each
    // other child, so a point between two children mixes just those two.
    Vec2 p{motion.parameterX >= 0 ? params_[static_cast<size_t>(motion.parameterX)].f : 0,
           motion.parameterY >= 0 ? params_[static_cast<size_t>(motion.parameterY)].f : 0};
    // With children at (0, 0) and (2, 0) and the point at (0.5, 0), the first gets 1 - 1/4 = 0.75
    // and the second 1 - 3/4 = 0.25. The smallest value over all other children counts.
    auto influence = [&](size_t i) {
        Vec2 d = p - ch[i].position;
        float h = 1;
        for (size_t j = 0; j < ch.size(); ++j) {
            if (j == i) continue;
            Vec2 e = ch[j].position - ch[i].position;
            float e2 = e.x * e.x + e.y * e.y;
            // Children at the same spot have no line between them, and the division would blow up;
            // each ignores the other.
            if (e2 < 1e-12f) continue;
            h = std::min(h, mathf::clamp01(1 - (d.x * e.x + d.y * e.y) / e2));
        }
        return h;
    };
    float total = 0;
    for (size_t k = 0; k < ch.size(); ++k)
        total += influence(k);
    // Dividing by the total makes the weights add up to 1. If no child has any influence, the
    // first takes all of it.
    return total > 0 ? influence(child) / total : child == 0 ? 1.0f : 0.0f;
}

// Seconds one round of the motion takes now. A blend mixes its clips' lengths by weight: 1.0 s at
// 0.75 and 0.6 s at 0.25 give 0.9 s. It changes with the parameters, so callers compute it anew
// each time.
float Animator::motionLength(const Motion& motion) const {
    const auto& clips = bound_->clips();
    if (motion.kind == AnimatorController::MotionKind::Clip)
        return motion.clip >= 0 ? clips[static_cast<size_t>(motion.clip)]->duration() : 0;
    float length = 0;
    for (size_t c = 0; c < motion.children.size(); ++c)
        if (motion.children[c].clip >= 0)
            length +=
                childWeight(motion, c) * clips[static_cast<size_t>(motion.children[c].clip)]->duration();
    return length;
}

// All conditions must hold, and an empty list does. True and False read the flag, which covers
// bools and triggers; the comparisons read the float or the integer by the parameter's declared
// type.
bool Animator::conditionsHold(const AnimatorController::Transition& t) const {
    using Mode = AnimatorController::ConditionMode;
    for (const auto& c : t.conditions) {
        const Param& p = params_[static_cast<size_t>(c.parameter)];
        bool isFloat = bound_->parameters()[static_cast<size_t>(c.parameter)].type == ParameterType::Float;
        float v = isFloat ? p.f : static_cast<float>(p.i);
        bool ok = false;
        switch (c.mode) {
        case Mode::True:
            ok = p.b;
            break;
        case Mode::False:
            ok = !p.b;
            break;
        case Mode::Greater:
            ok = v > c.threshold;
            break;
        case Mode::Less:
            ok = v < c.threshold;
            break;
        case Mode::Equals:
            ok = v == c.threshold;
            break;
        case Mode::NotEqual:
            ok = v != c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Judges the span covered by the last step, since stepLayer tests transitions before it advances
// the time.
bool Animator::exitTimeReached(const AnimatorController::Transition& t, const State& state,
                               const LayerRun& run) const {
    if (t.exitTime < 0) return true;
    // Below 1 on a looping state the exit time comes round once per loop.
    if (state.loop && t.exitTime < 1) {
        // k picks the first round whose exit mark is not before prevTime. For exit time 0.75 and a
        // step from 1.7 to 1.8, k is 1 and the mark 1.75 lies inside. If time has not moved,
        // standing exactly on the mark counts as well.
        float k = std::ceil(run.prevTime - t.exitTime);
        return t.exitTime + k < run.time || (run.prevTime == run.time && t.exitTime + k == run.time);
    }
    // Here the mark stays reached once passed, so a condition that comes true later can still
    // start the transition.
    return run.time >= t.exitTime;
}

void Animator::startTransition(int index, const AnimatorController::Transition& t) {
    LayerRun& run = layers_[static_cast<size_t>(index)];
    // Taking a transition uses up its triggers. Until then a trigger stays set, and because layers
    // step in order, the first layer that takes it keeps it from later ones.
    for (const auto& c : t.conditions)
        if (bound_->parameters()[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
            params_[static_cast<size_t>(c.parameter)].b = false;
    // A cross-fade that is replaced ends its target without it ever becoming current.
    if (run.next >= 0) callHooks(index, run.next, run.nextTime, Exit);
    run.next = t.target;
    // The target's span starts empty at the offset, so nothing before the offset counts as played.
    run.nextTime = run.nextPrevTime = t.offset;
    run.fadeElapsed = 0;
    run.fadeDuration = t.duration;
    callHooks(index, t.target, t.offset, Enter);
    // Without a fade the switch finishes here. As with a fade, the target enters before the old
    // state exits, the reverse of the order in Play.
    if (t.duration <= 0) {
        callHooks(index, run.state, run.time, Exit);
        run.state = run.next;
        run.time = run.prevTime = run.nextTime;
        run.next = -1;
    }
}

void Animator::callHooks(int layer, int state, float time, int moment) {
    if (hooks_.empty()) return;
    const State& s = bound_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    AnimatorStateInfo info{s.name, time, motionLength(s.motion), s.loop};
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].layer != layer || hooks_[i].state != state) continue;
        // The unchecked cast holds because createHooks records only components that passed the
        // dynamic test. A hook that is gone or disabled is passed over.
        auto* hook = static_cast<StateHook*>(hooks_[i].hook.get());
        if (!hook || !hook->enabled()) continue;
        try {
            if (moment == Enter)
                hook->OnStateEnter(*this, info, layer);
            else if (moment == Update)
                hook->OnStateUpdate(*this, info, layer);
            else
                hook->OnStateExit(*this, info, layer);
        } catch (const std::exception& e) {
            log().error("state hook " + std::string(hook->typeName()) + " on " + gameObject().path() +
                            " failed: " + e.what(),
                        &gameObject());
        }
    }
}

// Calls the operations named by the state's events whose times lie between from and to, on the
// animator's own object. Time that stands still or runs backward fires nothing.
void Animator::fireEvents(int layer, int state, float from, float to) {
    const State& s = bound_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    if (s.events.empty() || to <= from) return;
    for (const auto& ev : s.events) {
        // Each event time (plus whole loops) falls in exactly one frame's [from, to).
        int fires = 0;
        if (s.loop) {
            // For an event at 0.25 and a step from 0.9 to 1.3, k starts at 1 and 1.25 lies inside,
            // so it fires once. The limit of 4 bounds the calls when one long step spans many
            // loops.
            for (float k = std::ceil(from - ev.time); ev.time + k < to && fires < 4; k += 1)
                ++fires;
        } else if (from <= ev.time && ev.time < to) {
            fires = 1;
        }
        for (int n = 0; n < fires; ++n) {
            bool called = false;
            // The component list is read afresh each round, so an operation that adds a component
            // leaves no stale iterator.
            for (size_t c = 0; c < gameObject().components().size(); ++c) {
                Component& target = *gameObject().components()[c];
                const TypeInfo* type = target.typeInfo();
                const OperationInfo* op = type ? type->findOperation(ev.operation, ev.argumentKind) : nullptr;
                if (!op || !target.isActiveAndEnabled()) continue;
                // Set before the call, so an operation that throws is logged as failed and not
                // also reported as missing. The loop goes on: each active component with the
                // operation is called.
                called = true;
                try {
                    op->call(target, ev.argument);
                } catch (const std::exception& e) {
                    log().error("animation event " + ev.operation + " on " + gameObject().path() +
                                    " failed: " + e.what(),
                                &gameObject());
                }
            }
            if (!called && firstReport(ev.operation))
                report("animation event \"" + ev.operation + "\" of state \"" + s.name +
                       "\": no component on the object has that operation");
        }
    }
}

// Advances one layer by one frame: enter if new, pick a transition, move the times, run update
// hooks, fire events, then finish a fade that is complete.
void Animator::stepLayer(int index, float deltaTime) {
    LayerRun& run = layers_[static_cast<size_t>(index)];
    const auto& layer = bound_->layers()[static_cast<size_t>(index)];
    if (!run.entered) {
        run.entered = true;
        callHooks(index, run.state, run.time, Enter);
    }
    // Transitions are tested first, so a cross-fade started now already counts this frame.
    if (run.next < 0) {
        const State& s = layer.states[static_cast<size_t>(run.state)];
        const AnimatorController::Transition* taken = nullptr;
        // Any-state transitions come before the state's own and depend on conditions alone. Within
        // each list the first match wins, so list order is priority.
        for (const auto& t : layer.anyState)
            if ((t.target != run.state || t.canTransitionToSelf) && conditionsHold(t)) {
                taken = &t;
                break;
            }
        if (!taken)
            for (const auto& t : s.transitions)
                if (exitTimeReached(t, s, run) && conditionsHold(t)) {
                    taken = &t;
                    break;
                }
        if (taken) startTransition(index, *taken);
    }
    auto advance = [&](int state, float& time, float& prev) {
        const State& s = layer.states[static_cast<size_t>(state)];
        float length = motionLength(s.motion);
        prev = time;
        // Times are fractions of the motion: 0.1 s at speed 1.5 in a 0.6 s motion adds 0.25. A
        // motion without length stands still, which also avoids dividing by zero.
        if (length > 0) time += deltaTime * stateSpeed(s) / length;
    };
    advance(run.state, run.time, run.prevTime);
    if (run.next >= 0) {
        advance(run.next, run.nextTime, run.nextPrevTime);
        // The fade runs on plain frame time, so animator and state speed do not stretch it.
        run.fadeElapsed += deltaTime;
    }
    callHooks(index, run.state, run.time, Update);
    // Tested again at each use, because a hook or event just called may have started or ended a
    // cross-fade.
    if (run.next >= 0) callHooks(index, run.next, run.nextTime, Update);
    fireEvents(index, run.state, run.prevTime, run.time);
    if (run.next >= 0) fireEvents(index, run.next, run.nextPrevTime, run.nextTime);
    // The small allowance absorbs the rounding of summed frame times.
    if (run.next >= 0 && run.fadeElapsed >= run.fadeDuration - 1e-5f) {
        int old = run.state;
        float oldTime = run.time;
        run.state = run.next;
        run.time = run.nextTime;
        // The target brings its previous time along, so this frame's root motion and the next exit
        // test see an unbroken span.
        run.prevTime = run.nextPrevTime;
        run.next = -1;
        // Called after the switch, so a hook that asks for the current state already gets the new
        // one.
        callHooks(index, old, oldTime, Exit);
    }
}

// ---------------------------------------------------------------- pose

void Animator::sampleClip(int clip, float normalized, bool loop, std::vector<NodePose>& out) {
    if (clip < 0) return;
    const AnimationClip& c = *bound_->clips()[static_cast<size_t>(clip)];
    // A loop wraps, so 2.25 samples at 0.25 of the clip; otherwise the time is clamped and the
    // last frame holds.
    float n = loop ? normalized - std::floor(normalized) : mathf::clamp01(normalized);
    float time = n * c.duration();
    const std::vector<int>& map = clipBones_[static_cast<size_t>(clip)];
    for (size_t ch = 0; ch < c.channels.size(); ++ch)
        if (map[ch] >= 0) AnimationClip::sample(c.channels[ch], time, out[static_cast<size_t>(map[ch])]);
    const float scale = clipRootScale_[static_cast<size_t>(clip)];
    if (scale != 1.0f) {
        int root = clipRootChannel_[static_cast<size_t>(clip)];
        if (root >= 0 && map[static_cast<size_t>(root)] >= 0)
            out[static_cast<size_t>(map[static_cast<size_t>(root)])].translation *= scale;
    }
}

// How far the clip carries the root between two normalized times, on the ground plane and scaled
// to this model.
Vec3 Animator::clipRootDelta(int clip, float from, float to, bool loop) const {
    if (clip < 0) return {};
    int channel = clipRootChannel_[static_cast<size_t>(clip)];
    if (channel < 0) return {};
    const AnimationClip& c = *bound_->clips()[static_cast<size_t>(clip)];
    const auto& ch = c.channels[static_cast<size_t>(channel)];
    float length = c.duration();
    auto at = [&](float n) { return AnimationClip::sampleTranslation(ch, n * length); };
    Vec3 d;
    if (loop) {
        float f0 = std::floor(from), f1 = std::floor(to);
        // Whole loops crossed add the clip's full travel. In a clip moving evenly 2 units, going
        // from 0.9 to 1.2 gives 0.4 - 1.8 + 2 = 0.6, where the plain difference would jump back by
        // 1.4.
        d = at(to - f1) - at(from - f0) + (at(1) - at(0)) * (f1 - f0);
    } else {
        d = at(mathf::clamp01(to)) - at(mathf::clamp01(from));
    }
    // Height is not handed out as motion; it stays in the pose, where evaluate leaves the root's y
    // alone.
    d.y = 0;
    return d * clipRootScale_[static_cast<size_t>(clip)];
}

// Poses one state into out, starting from rest, and adds its share of root movement to rootDelta_.
// A rootWeight of 0 means pose only.
void Animator::sampleState(int layer, int state, float time, float prevTime, std::vector<NodePose>& out,
                           float rootWeight) {
    const State& s = bound_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    const Motion& m = s.motion;
    for (size_t b = 0; b < bones_.size(); ++b)
        out[b] = bones_[b].rest;
    if (m.kind == AnimatorController::MotionKind::Clip) {
        sampleClip(m.clip, time, s.loop, out);
        if (rootWeight > 0) rootDelta_ += clipRootDelta(m.clip, prevTime, time, s.loop) * rootWeight;
        return;
    }
    float total = 0;
    for (size_t c = 0; c < m.children.size(); ++c) {
        float w = childWeight(m, c);
        if (w <= 0) continue;
        int clip = m.children[c].clip;
        if (total == 0) {
            sampleClip(clip, time, s.loop, out);
        } else {
            for (size_t b = 0; b < bones_.size(); ++b)
                childPose_[b] = bones_[b].rest;
            sampleClip(clip, time, s.loop, childPose_);
            // Blending one child at a time needs the share of the sum so far. Weights 0.5, 0.3 and
            // 0.2 use t = 0.375 and then 0.2, which leaves each child with exactly its own weight.
            float t = w / (total + w);
            for (size_t b = 0; b < bones_.size(); ++b)
                out[b].blendToward(childPose_[b], t);
        }
        total += w;
        if (rootWeight > 0) rootDelta_ += clipRootDelta(clip, prevTime, time, s.loop) * (rootWeight * w);
    }
}

void Animator::applyLayer(int index, float weight) {
    const LayerRun& run = layers_[static_cast<size_t>(index)];
    const auto& layer = bound_->layers()[static_cast<size_t>(index)];
    // Root motion comes from the base layer alone.
    bool base = index == 0;
    float fade =
        run.next >= 0 && run.fadeDuration > 0 ? mathf::clamp01(run.fadeElapsed / run.fadeDuration) : 0;
    // During a fade the two states split the root motion: steps of 0.02 and 0.06 at fade 0.25 add
    // 0.015 each, 0.03 together.
    sampleState(index, run.state, run.time, run.prevTime, statePose_, base ? 1 - fade : 0);
    if (run.next >= 0) {
        sampleState(index, run.next, run.nextTime, run.nextPrevTime, nextPose_, base ? fade : 0);
        for (size_t b = 0; b < bones_.size(); ++b)
            statePose_[b].blendToward(nextPose_[b], fade);
    }
    const std::vector<char>& mask = layerMasks_[static_cast<size_t>(index)];
    if (layer.blending == AnimatorController::Blending::Override) {
        // Blends over what the lower layers left in pose_, so layers must be applied in order. At
        // weight 1 the masked bones are replaced.
        for (size_t b = 0; b < bones_.size(); ++b)
            if (mask[b]) pose_[b].blendToward(statePose_[b], weight);
        return;
    }
    // Additive: the difference from the state's first frame is added on top.
    const State& s = layer.states[static_cast<size_t>(run.state)];
    for (size_t b = 0; b < bones_.size(); ++b)
        refPose_[b] = bones_[b].rest;
    // For a blend, the first child's clip supplies the reference frame. With no clip at all the
    // reference stays at the rest pose.
    sampleClip(s.motion.kind == AnimatorController::MotionKind::Clip ? s.motion.clip
               : s.motion.children.empty()                           ? -1
                                                                     : s.motion.children.front().clip,
               0, false, refPose_);
    for (size_t b = 0; b < bones_.size(); ++b) {
        if (!mask[b]) continue;
        NodePose& p = pose_[b];
        const NodePose& a = statePose_[b];
        const NodePose& r = refPose_[b];
        p.translation += (a.translation - r.translation) * weight;
        p.scale += (a.scale - r.scale) * weight;
        // The turn from reference to state is scaled by the weight and applied after the pose's
        // own rotation: 10 degrees to 25 at weight 0.5 adds 7.5. Normalizing keeps rounding from
        // building up.
        p.rotation =
            (p.rotation * Quat::slerpUnclamped(Quat::identity(), r.rotation.inverse() * a.rotation, weight))
                .normalized();
    }
}

void Animator::evaluate(float deltaTime) {
    if (controller != bound_) adoptController();
    // Cleared before any early return, so a frame that poses nothing reports no movement.
    deltaPosition_ = {};
    if (!bound_) return; // a timeline (or nothing) poses the nodes
    if (avatar != boundAvatar_) {
        boundAvatar_ = avatar;
        bindDirty_ = true;
    }
    // The model that was bound has been switched off (a character switch): look
    // for the nodes again, among the models that are on now.
    if (!bindDirty_ && boundActive_ && !bones_.empty()) {
        Transform* first = bones_.front().transform.get();
        if (!first || !first->gameObject().activeInHierarchy()) bindDirty_ = true;
    }
    if (bindDirty_) bind();
    rootDelta_ = {};
    // Layers of zero weight are stepped too, so their hooks and events run on; only their pose is
    // left out below.
    for (size_t l = 0; l < layers_.size(); ++l)
        stepLayer(static_cast<int>(l), deltaTime);
    // A hook or event may have swapped the controller; the pose waits for the next frame.
    if (controller != bound_ || bindDirty_) return;

    // Bones that no layer drives fall back to rest instead of keeping last frame's values.
    for (size_t b = 0; b < bones_.size(); ++b)
        pose_[b] = bones_[b].rest;
    for (size_t l = 0; l < layers_.size(); ++l) {
        float w = l == 0 ? 1.0f : layers_[l].weight;
        if (w > 0) applyLayer(static_cast<int>(l), w);
    }

    // The first active handler on the object takes charge of root motion, even when
    // applyRootMotion is off.
    IAnimatorMoveHandler* handler = nullptr;
    for (const auto& c : gameObject().components())
        if (auto* h = dynamic_cast<IAnimatorMoveHandler*>(c.get()); h && c->isActiveAndEnabled()) {
            handler = h;
            break;
        }
    bool takeRoot = rootBone_ >= 0 && (handler || applyRootMotion);
    if (takeRoot) {
        NodePose& root = pose_[static_cast<size_t>(rootBone_)];
        const NodePose& rest = bones_[static_cast<size_t>(rootBone_)].rest;
        // Sideways movement goes to the object, so it is taken out of the pose; left in, the
        // character would move twice. The height stays animated.
        root.translation.x = rest.translation.x;
        root.translation.z = rest.translation.z;
    }
    for (size_t b = 0; b < bones_.size(); ++b) {
        Transform* t = bones_[b].transform.get();
        if (!t) {
            // A node has been destroyed: the others are still posed, and the next evaluation binds
            // again.
            bindDirty_ = true;
            continue;
        }
        t->setLocalPosition(pose_[b].translation);
        t->setLocalRotation(pose_[b].rotation);
        t->setLocalScale(pose_[b].scale);
    }
    if (!takeRoot) return;
    Transform* root = bones_[static_cast<size_t>(rootBone_)].transform.get();
    Transform* space = root ? root->parent() : nullptr;
    // rootDelta_ is measured in the space of the root bone's parent. Under an unrotated parent
    // scaled by 0.01, a step of 5 becomes 0.05 in the world.
    deltaPosition_ = space ? space->rotation() * Vec3::scale(space->lossyScale(), rootDelta_) : rootDelta_;
    // Runs last, when the transforms are written and deltaPosition_ is set. With a handler the
    // object is not moved here.
    if (handler)
        handler->OnAnimatorMove();
    else
        transform().setPosition(transform().position() + deltaPosition_);
}

// ---------------------------------------------------------------- lifecycle

void Animator::onEnable() {
    // Hooks exist from the start, so partners can find them on the object.
    if (controller != bound_) adoptController();
    engine().get<AnimationSystem>().add(*this);
    registered_ = true;
}

void Animator::onDisable() {
    // Removes only what onEnable added. Parameters and layer states are kept, so enabling again
    // resumes where the animator stopped.
    if (registered_) engine().get<AnimationSystem>().remove(*this);
    registered_ = false;
}

void Animator::onDestroy() {
    // The hooks are separate components on the object and would otherwise outlive an animator that
    // is destroyed alone.
    destroyHooks();
}

void Animator::registerType(TypeRegistry& registry) {
    // Animation events look operations up by name and argument kind, so renaming one of these
    // breaks the events that use it.
    registry.add<Animator>("Animator")
        .field("controller", &Animator::controller)
        .field("avatar", &Animator::avatar)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("speed", &Animator::speed)
        .op<std::string>("Play", &Animator::playOperation)
        .op<std::string>("SetTrigger", &Animator::setTriggerOperation)
        .op<std::string>("ResetTrigger", &Animator::resetTriggerOperation);
}

} // namespace engine
