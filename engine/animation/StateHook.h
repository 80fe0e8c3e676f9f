#pragma once

#include "engine/core/Component.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Animator;
class TypeRegistry;

// What a state hook is told about the state it is attached to.
struct AnimatorStateInfo {
    std::string_view name;
    float normalizedTime = 0; // whole loops plus the fraction of the current one
    float length = 0;         // seconds of one loop at speed 1
    bool loop = true;
};

// Behaviour attached to one state of an animator controller: the animator
// calls enter when the state starts (also when a cross-fade into it starts),
// update on every evaluation while the state plays, and exit when it has been
// left (the cross-fade out of it is over). Each animator gets its own hooks,
// added to the animator's object as components of the hook's registered type,
// their fields set from the controller file.
class StateHook : public Component {
public:
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}

    // Writes `fields` (a JSON object of field names and values: bools, numbers,
    // strings, enum names) into a hook. Each problem is passed to `problem`
    // with the JSON key it concerns.
    static void
    applyFields(StateHook& hook, const nlohmann::json& fields,
                const std::function<void(const std::string& key, const std::string& message)>& problem);

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
