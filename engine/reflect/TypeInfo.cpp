/*
 * Answers questions about a registered component type and moves values in and out of its fields. A
 * TypeInfo holds only what its own type registered, so lookups walk the base chain from the
 * derived type up to a null base. FieldInfo chooses between a checked setter and direct access
 * through the field's address.
 */
#include "engine/reflect/TypeInfo.h"

#include "engine/reflect/FieldContext.h"

namespace engine {

const char* paramKindName(ParamKind k) {
    switch (k) {
    case ParamKind::None:
        return "none";
    case ParamKind::Bool:
        return "bool";
    case ParamKind::Int:
        return "int";
    case ParamKind::Float:
        return "float";
    case ParamKind::String:
        return "string";
    case ParamKind::Enum:
        return "enum";
    case ParamKind::Object:
        return "object";
    case ParamKind::Component:
        return "component";
    case ParamKind::Asset:
        return "asset";
    }
    // Reached only by a value outside the listed kinds.
    return "?";
}

bool FieldInfo::write(Component& c, const DataValue& value, ReadContext& context) const {
    // The checked path calls the component's setter, so a clamp or refusal there also holds for
    // values from files.
    if (checkedWrite) return checkedWrite(c, type, value, context);
    return type.read(address(c), type, value, context);
}

void FieldInfo::copy(Component& from, Component& to, CopyContext& context) const {
    // No context is passed because the builder refuses a setter on references, event lists and
    // arrays, so nothing needs remapping.
    if (checkedCopy) {
        checkedCopy(from, to);
        return;
    }
    type.copy(address(from), address(to), type, context);
}

std::vector<std::string> TypeInfo::operationsNeeding(std::string_view field) const {
    std::vector<std::string> out;
    // Overloads are listed separately, so a name can appear more than once.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->operations)
            for (auto& n : o.needs)
                if (n == field) out.push_back(o.name);
    return out;
}

bool TypeInfo::needsReferences() const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto& f : t->fields)
            if (f.required) return true;
        for (auto& o : t->operations)
            if (!o.needs.empty()) return true;
    }
    return false;
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    // The derived type is searched first, so its field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view n, ParamKind param) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->operations)
            if (o.name == n && o.param == param) return &o;
    return nullptr;
}

std::vector<const OperationInfo*> TypeInfo::findOperations(std::string_view n) const {
    std::vector<const OperationInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->operations)
            if (o.name == n) out.push_back(&o);
    return out;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

} // namespace engine
