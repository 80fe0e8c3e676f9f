#pragma once

#include "engine/reflect/DataValue.h"
#include "engine/reflect/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Asset;
class Component;
class GameObject;
class TypeRegistry;
struct OperationInfo;
struct TypeInfo;

// Finds what an argument names: the scene loader looks in the objects it built,
// the script runner in the live world.
class ArgumentResolver {
public:
    virtual ~ArgumentResolver() = default;
    // Null with `problem` set when `path` names no single object.
    virtual GameObject* object(std::string_view path, std::string& problem) = 0;
    // The component of `type` (registered as `typeName`) that `path` names.
    virtual Component* component(std::string_view path, const TypeInfo* type, const std::string& typeName,
                                 std::string& problem) = 0;
    virtual std::shared_ptr<Asset> asset(std::string_view path, const std::string& type,
                                         std::string& problem) = 0;
};

// A call ready to be stored or made: the operation, the type it belongs to
// (null for an operation of GameObject itself) and the converted argument.
struct BoundCall {
    const TypeInfo* type = nullptr;
    const OperationInfo* operation = nullptr;
    Value argument;
};

// Why a call could not be bound, and where: `key` is the part of the call at
// fault ("call", "arg", "argType", or "" for the call as a whole).
struct BindProblem {
    enum class Kind { UnknownType, UnknownOperation, NoOverload, Argument };
    Kind kind = Kind::Argument;
    std::string key;
    std::string message;
};

// Turns (type name, operation name, argument) into a bound call, with one set
// of rules for every caller. The overload is chosen by the argument's kind:
// none for no argument; true/false for bool; a whole number for int, then
// float, then enum; any other number for float; text for the one overload
// among string, enum and references that takes text (null: references).
// An explicit argument type ("int", "string", ...) picks the overload instead.
class Binder {
public:
    explicit Binder(const TypeRegistry& types) : types_(types) {}

    // The type of "Type" ("GameObject" included), or null with a problem.
    const TypeInfo* findType(std::string_view typeName, BindProblem& problem) const;
    // Binds `typeName.opName` to `arg` (DataKind::Missing: no argument); `argType`
    // may be null.
    bool bind(std::string_view typeName, std::string_view opName, const DataValue& arg,
              const DataValue* argType, ArgumentResolver& resolver, BoundCall& out,
              BindProblem& problem) const;
    // The kinds an operation's overloads take: "int, float".
    static std::string overloadList(const std::vector<const OperationInfo*>& ops);

private:
    const OperationInfo* choose(const TypeInfo& type, std::string_view opName,
                                const std::vector<const OperationInfo*>& ops, const DataValue& arg,
                                const DataValue* argType, BindProblem& problem) const;
    bool convert(const TypeInfo& type, const OperationInfo& op, const DataValue& arg,
                 ArgumentResolver& resolver, Value& out, BindProblem& problem) const;

    const TypeRegistry& types_;
    // The overloads of the operation being bound (kept to spare an allocation per call).
    mutable std::vector<const OperationInfo*> ops_;
};

} // namespace engine
