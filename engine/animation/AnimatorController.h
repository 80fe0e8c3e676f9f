#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/math/Vec2.h"
#include "engine/reflect/Asset.h"
#include "engine/reflect/Value.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetCache;
class Diagnostics;
class ModelAsset;
class TypeRegistry;

// A state machine for animators, read from a JSON file: parameters, layers of
// states playing a clip or a blend tree, and the transitions between them.
// Clips are found by name in the models the file lists under "clips".
class AnimatorController : public Asset {
public:
    static constexpr const char* AssetType = "AnimatorController";

    enum class ParameterType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };

    // "true"/"false" test bools and triggers; the others compare with threshold.
    enum class ConditionMode { True, False, Greater, Less, Equals, NotEqual };
    struct Condition {
        int parameter = -1;
        ConditionMode mode = ConditionMode::True;
        float threshold = 0;
    };

    struct Transition {
        int target = -1; // state index in the same layer
        std::vector<Condition> conditions;
        // Normalised time of the source state from which the transition may
        // start; negative when the conditions alone decide.
        float exitTime = -1;
        float duration = 0.25f; // seconds of cross-fade
        float offset = 0;       // normalised start time in the target
        // Any-state transitions only: may restart the state that is playing.
        bool canTransitionToSelf = false;
    };

    enum class MotionKind { Clip, Blend1D, Blend2D };
    struct BlendChild {
        int clip = -1;
        float threshold = 0; // 1D
        Vec2 position;       // 2D
    };
    struct Motion {
        MotionKind kind = MotionKind::Clip;
        int clip = -1; // index into clips()
        int parameterX = -1, parameterY = -1;
        std::vector<BlendChild> children; // 1D: ascending thresholds
    };

    // Calls an operation on the animator's object when the state passes `time`.
    struct Event {
        float time = 0; // normalised, 0..1
        std::string operation;
        Value argument;
        ParamKind argumentKind = ParamKind::None;
    };

    // A state hook to create per animator: a registered StateHook type and the
    // values of its fields.
    struct Hook {
        std::string type;
        nlohmann::json fields = nlohmann::json::object();
    };

    struct State {
        std::string name;
        Motion motion;
        float speed = 1;
        int speedParameter = -1; // a float parameter multiplying speed, or -1
        bool loop = true;
        std::vector<Transition> transitions;
        std::vector<Event> events;
        std::vector<Hook> hooks;
    };

    enum class Blending { Override, Additive };
    struct Layer {
        std::string name;
        float weight = 1;
        Blending blending = Blending::Override;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> anyState;
        // Node names whose subtrees the layer drives; empty for all.
        std::vector<std::string> mask;

        int findState(std::string_view stateName) const;
    };

    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<Layer>& layers() const { return layers_; }
    const std::vector<const AnimationClip*>& clips() const { return clips_; }
    // The model a clip was made on (null for a clip given by code): its rest pose
    // says how tall the figure was that the clip moves.
    const ModelAsset* clipSource(size_t clip) const {
        return clip < clipSources_.size() ? clipSources_[clip] : nullptr;
    }
    int findParameter(std::string_view name) const;

    // Reads a controller document. Every problem goes to `diagnostics` with the
    // JSON path where it was found; null when there was an error. Clip models
    // are loaded through `assets`; hook types are checked against `types`.
    static std::shared_ptr<AnimatorController> parse(const nlohmann::json& doc, const std::string& file,
                                                     AssetCache& assets, const TypeRegistry& types,
                                                     Diagnostics& diagnostics);
    // Loader for the asset cache (uses the current engine's cache and types).
    static std::shared_ptr<Asset> loadFile(const std::filesystem::path& file, std::string& error);

private:
    friend class ControllerParser;
    std::vector<Parameter> parameters_;
    std::vector<Layer> layers_;
    std::vector<const AnimationClip*> clips_;
    std::vector<const ModelAsset*> clipSources_;             // parallel to clips_
    std::vector<std::shared_ptr<const ModelAsset>> sources_; // keeps the clips alive
};

} // namespace engine
