/*
 * Matches a call written in content (type name, operation name and argument) to a registered
 * operation and turns the argument into the value that operation takes. bind() drives the work: it
 * finds the type, gathers the overloads of that name from the type and its bases, lets choose()
 * pick one by the argument's kind and has convert() build the value. A step that fails fills in
 * the BindProblem and ends the call there, so the caller's BoundCall is written only when
 * everything succeeded. Paths are looked up by the caller's ArgumentResolver.
 */
#include "engine/reflect/Binder.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/NameHints.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/ValueReaders.h"

#include <algorithm>

namespace engine {

namespace {

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

bool isReferenceParam(ParamKind k) {
    return k == ParamKind::Object || k == ParamKind::Component || k == ParamKind::Asset;
}

// A kind accepted here also takes part in the ambiguity check for text in choose().
bool acceptsString(ParamKind k) {
    return k == ParamKind::String || k == ParamKind::Enum || isReferenceParam(k);
}

std::vector<std::string> typeNames(const TypeRegistry& types) {
    std::vector<std::string> names;
    for (const TypeInfo* t : types.all())
        names.push_back(t->name);
    return names;
}

// Walks from the type up through its bases and keeps each name once, since overloads share a name
// and would otherwise be listed several times.
std::vector<std::string> operationNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (auto& o : t->operations)
            if (std::find(names.begin(), names.end(), o.name) == names.end()) names.push_back(o.name);
    return names;
}

// The kinds that choose() compares an explicit argType with. One left out would be refused as an
// unknown argument type, and KindList has to name the same set because the messages quote it.
constexpr ParamKind AllKinds[] = {ParamKind::None,   ParamKind::Bool,      ParamKind::Int,
                                  ParamKind::Float,  ParamKind::String,    ParamKind::Enum,
                                  ParamKind::Object, ParamKind::Component, ParamKind::Asset};
const char* const KindList = "none, bool, int, float, string, enum, object, component, asset";

} // namespace

// Keeps the order of `ops`, which bind() fills from the named type towards its bases. An empty
// vector gives an empty string.
std::string Binder::overloadList(const std::vector<const OperationInfo*>& ops) {
    std::string out;
    for (const OperationInfo* o : ops) {
        if (!out.empty()) out += ", ";
        out += paramKindName(o->param);
    }
    return out;
}

// The names of all types are gathered only on a miss, to feed the suggestion.
const TypeInfo* Binder::findType(std::string_view typeName, BindProblem& problem) const {
    const TypeInfo* type = types_.find(typeName);
    if (!type) {
        problem = {BindProblem::Kind::UnknownType, "call",
                   "unknown component type " + inQuotes(typeName) +
                       NameHints::suggest(std::string(typeName), typeNames(types_))};
    }
    return type;
}

bool Binder::bind(std::string_view typeName, std::string_view opName, const DataValue& arg,
                  const DataValue* argType, ArgumentResolver& resolver, BoundCall& out,
                  BindProblem& problem) const {
    const TypeInfo* type = findType(typeName, problem);
    if (!type) return false;
    // The scratch vector is a member that even this const method overwrites, so two threads must
    // not bind through one Binder at the same time. It holds pointers into the types' own
    // operation lists, so the chosen operation stays valid after the vector is cleared for the
    // next call.
    std::vector<const OperationInfo*>& ops = ops_;
    ops.clear();
    // The named type comes first and its bases after it, so where both declare an overload of the
    // same kind, takes() in choose() finds the derived one.
    for (const TypeInfo* t = type; t; t = t->base)
        for (auto& o : t->operations)
            if (o.name == opName) ops.push_back(&o);
    if (ops.empty()) {
        problem = {BindProblem::Kind::UnknownOperation, "call",
                   "unknown operation " + inQuotes(opName) + ": " + type->name + " has no such operation" +
                       NameHints::suggest(std::string(opName), operationNames(*type))};
        return false;
    }
    const OperationInfo* op = choose(*type, opName, ops, arg, argType, problem);
    if (!op) return false;
    Value value;
    if (!convert(*type, *op, arg, resolver, value, problem)) return false;
    // A null type marks an operation of GameObject, the convention PersistentCall uses too. For an
    // inherited operation the type stays the one that was named, not the base that declares it.
    out.type = type == &types_.gameObjectType() ? nullptr : type;
    out.operation = op;
    out.argument = std::move(value);
    return true;
}

// Picks by the kind of the argument, not its value, and returns null with the problem set when
// nothing fits. The value itself is judged in convert(), and bind() does not come back for another
// overload if that fails.
const OperationInfo* Binder::choose(const TypeInfo& type, std::string_view opName,
                                    const std::vector<const OperationInfo*>& ops, const DataValue& arg,
                                    const DataValue* argType, BindProblem& problem) const {
    auto full = [&] { return type.name + "." + std::string(opName); };
    auto takes = [&](ParamKind k) -> const OperationInfo* {
        for (const OperationInfo* o : ops)
            if (o->param == k) return o;
        return nullptr;
    };
    // A null pointer and a Missing value both mean that no explicit type was given. Otherwise
    // argType alone decides: "float" with the argument 3 picks the float overload even if an int
    // one exists, and a mismatch with the argument is left for convert() to report.
    if (argType && argType->kind() != DataKind::Missing) {
        if (argType->kind() != DataKind::String) {
            problem = {BindProblem::Kind::NoOverload, "argType",
                       std::string("expected one of ") + KindList + "; found " + argType->describe()};
            return nullptr;
        }
        std::string_view wanted = argType->text();
        for (ParamKind k : AllKinds)
            if (wanted == paramKindName(k)) {
                if (const OperationInfo* o = takes(k)) return o;
                problem = {BindProblem::Kind::NoOverload, "argType",
                           full() + " has no overload taking " + std::string(wanted) +
                               " (it takes: " + overloadList(ops) + ")"};
                return nullptr;
            }
        problem = {BindProblem::Kind::NoOverload, "argType",
                   "unknown argument type " + inQuotes(wanted) + "; expected one of " + KindList};
        return nullptr;
    }
    const OperationInfo* chosen = nullptr;
    switch (arg.kind()) {
    // The problem's key is empty here because there is no argument to point at.
    case DataKind::Missing:
        chosen = takes(ParamKind::None);
        if (!chosen)
            problem = {BindProblem::Kind::NoOverload, "",
                       full() + " needs an argument (it takes: " + overloadList(ops) + ")"};
        return chosen;
    case DataKind::Bool:
        chosen = takes(ParamKind::Bool);
        break;
    case DataKind::Integer:
        // With overloads for float and enum, the argument 3 goes to float; enum gets a whole
        // number only when neither int nor float is there.
        chosen = takes(ParamKind::Int);
        if (!chosen) chosen = takes(ParamKind::Float);
        if (!chosen) chosen = takes(ParamKind::Enum);
        break;
    case DataKind::Number:
        // A fraction is not rounded to reach an int overload: 2.5 is refused by an operation that
        // takes only int.
        chosen = takes(ParamKind::Float);
        break;
    case DataKind::String:
    case DataKind::Null: {
        // Text does not show whether it is meant as a string, an enum name or a path, so no kind
        // is preferred: with overloads for string and asset, "a.png" is reported as ambiguous,
        // while null fits only the asset one.
        std::vector<const OperationInfo*> fits;
        for (const OperationInfo* o : ops)
            if (arg.kind() == DataKind::String ? acceptsString(o->param) : isReferenceParam(o->param))
                fits.push_back(o);
        if (fits.size() > 1) {
            problem = {BindProblem::Kind::NoOverload, "arg",
                       "argument " + arg.describe() + " fits more than one overload of " + full() + " (" +
                           overloadList(fits) + "); add \"argType\" to pick one"};
            return nullptr;
        }
        if (fits.size() == 1) chosen = fits.front();
        break;
    }
    // No parameter kind takes these, so `chosen` stays null and the shared message below reports
    // them.
    case DataKind::Array:
    case DataKind::Object:
        break;
    }
    if (!chosen)
        problem = {BindProblem::Kind::NoOverload, "arg",
                   "argument " + arg.describe() + " does not fit any overload of " + full() +
                       " (it takes: " + overloadList(ops) + ")"};
    return chosen;
}

// Checks the argument's kind again, because an explicit argType can pair any argument with any
// overload. `out` is set only on success.
bool Binder::convert(const TypeInfo& type, const OperationInfo& op, const DataValue& arg,
                     ArgumentResolver& resolver, Value& out, BindProblem& problem) const {
    auto full = [&] { return type.name + "." + op.name + "(" + paramKindName(op.param) + ")"; };
    auto fail = [&](std::string message) {
        problem = {BindProblem::Kind::Argument, "arg", std::move(message)};
        return false;
    };
    std::string why;
    switch (op.param) {
    case ParamKind::None:
        // Reached with a value when argType is "none" but an argument was given as well.
        if (arg.kind() != DataKind::Missing)
            return fail(full() + " takes no argument, found " + arg.describe());
        out = std::monostate();
        return true;
    case ParamKind::Bool:
        if (arg.kind() != DataKind::Bool)
            return fail(full() + " takes true or false, found " + arg.describe());
        out = arg.boolean();
        return true;
    case ParamKind::Int: {
        int32_t n = 0;
        if (!ValueReaders::readInt32(arg, n, why, "an integer argument")) return fail(why);
        out = n;
        return true;
    }
    case ParamKind::Float: {
        float f = 0;
        if (!ValueReaders::readFloat(arg, f, why, "a number argument")) return fail(why);
        out = f;
        return true;
    }
    case ParamKind::String:
        if (arg.kind() != DataKind::String) return fail(full() + " takes a string, found " + arg.describe());
        // text() is only a view into the argument, so the stored value needs its own copy.
        out = std::string(arg.text());
        return true;
    case ParamKind::Enum: {
        int n = 0;
        if (!ValueReaders::readEnum(arg, op.enumNames, n, why)) return fail(why);
        out = static_cast<int32_t>(n);
        return true;
    }
    case ParamKind::Object:
        if (arg.kind() == DataKind::Null) {
            // Null is a valid reference argument and gives an empty Ref without asking the
            // resolver. A path that cannot be resolved is an error, reported in the resolver's own
            // words.
            out = Ref<GameObject>();
            return true;
        }
        if (arg.kind() != DataKind::String)
            return fail(full() + " takes an object path, found " + arg.describe());
        if (GameObject* o = resolver.object(arg.text(), why)) {
            out = Ref<GameObject>(o);
            return true;
        }
        return fail(why);
    case ParamKind::Component: {
        if (arg.kind() == DataKind::Null) {
            out = Ref<Component>();
            return true;
        }
        if (arg.kind() != DataKind::String)
            return fail(full() + " takes the path of an object with a " + op.refType + ", found " +
                        arg.describe());
        if (Component* c = resolver.component(arg.text(), types_.find(op.refType), op.refType, why)) {
            out = Ref<Component>(c);
            return true;
        }
        return fail(why);
    }
    case ParamKind::Asset: {
        if (arg.kind() == DataKind::Null) {
            out = std::shared_ptr<Asset>();
            return true;
        }
        if (arg.kind() != DataKind::String)
            return fail(full() + " takes the path of a " + op.refType + " asset, found " + arg.describe());
        if (auto asset = resolver.asset(arg.text(), op.refType, why)) {
            out = asset;
            return true;
        }
        return fail(why);
    }
    }
    // Reached only if op.param holds something outside the cases above, since each of them
    // returns.
    return fail("unknown parameter kind");
}

} // namespace engine
