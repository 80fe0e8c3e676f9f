#include "engine/reflect/TypeInfo.h"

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
    return "?";
}

const char* fieldKindName(FieldKind k) {
    switch (k) {
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Int:
        return "int";
    case FieldKind::Float:
        return "float";
    case FieldKind::String:
        return "string";
    case FieldKind::Enum:
        return "enum";
    case FieldKind::Vec2:
        return "vec2";
    case FieldKind::Vec3:
        return "vec3";
    case FieldKind::Quat:
        return "rotation";
    case FieldKind::Color:
        return "color";
    case FieldKind::Object:
        return "object reference";
    case FieldKind::Component:
        return "component reference";
    case FieldKind::Asset:
        return "asset";
    case FieldKind::EventList:
        return "event list";
    case FieldKind::Array:
        return "array";
    }
    return "?";
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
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
