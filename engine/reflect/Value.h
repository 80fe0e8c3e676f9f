#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class GameObject;
class Component;
class Asset;

// The parameter type of an operation that event lists can call.
enum class ParamKind { None, Bool, Int, Float, String, Enum, Object, Component, Asset };

const char* paramKindName(ParamKind k);

// An argument of an operation call: what a persistent call stores and passes.
using Value = std::variant<std::monostate, bool, int32_t, float, std::string, Ref<GameObject>, Ref<Component>,
                           std::shared_ptr<Asset>>;

} // namespace engine
