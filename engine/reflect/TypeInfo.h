#pragma once

#include "engine/reflect/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Object;
class Component;
class GameObject;
struct TypeInfo;

// What kind of value a registered field holds; the loader writes it through
// the field's address, as the C++ type the kind names.
enum class FieldKind {
    Bool,      // bool
    Int,       // int32_t
    Float,     // float
    String,    // std::string
    Enum,      // an enum with a registered list of names (get/set through EnumOps)
    Vec2,      // engine::Vec2
    Vec3,      // engine::Vec3
    Quat,      // engine::Quat (written as Euler angles in degrees)
    Color,     // engine::Color
    Object,    // Ref<GameObject>
    Component, // Ref<T> for a registered component type T (including Transform)
    Asset,     // std::shared_ptr<A> for an asset type A
    EventList, // engine::EventList
    Array,     // std::vector of one of the above
};

const char* fieldKindName(FieldKind k);

struct FieldType {
    FieldKind kind = FieldKind::Int;
    // Component: the referenced type's registered name. Asset: the asset type name.
    std::string refType;
    // Component refs: assigns a component through the field address; false when the type does not fit.
    std::function<bool(void* address, engine::Component* value)> assignComponent;
    // Component refs: the component the field holds (null when unset or gone).
    std::function<engine::Component*(const void* address)> readComponent;
    // Asset refs: assigns an asset; false when it is of another type.
    std::function<bool(void* address, const std::shared_ptr<Asset>& value)> assignAsset;
    // Asset refs: the asset the field holds.
    std::function<std::shared_ptr<Asset>(const void* address)> readAsset;
    // Enums: names by value, and conversion through the field address.
    std::vector<std::pair<std::string, int>> enumNames;
    std::function<void(void* address, int value)> setEnum;
    std::function<int(const void* address)> getEnum;
    // Arrays: the element type and the vector's operations.
    std::shared_ptr<FieldType> element;
    std::function<size_t(const void* address)> size;
    std::function<void(void* address, size_t n)> resize;
    std::function<void*(void* address, size_t i)> at;
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<void*(engine::Component&)> address;
};

struct OperationInfo {
    std::string name;
    ParamKind param = ParamKind::None;
    // Component params: the referenced type's registered name. Enum params: names in enumNames.
    std::string refType;
    std::vector<std::pair<std::string, int>> enumNames;
    // Calls the operation on `self` (a component of this type, or a GameObject
    // for the built-in GameObject operations).
    std::function<void(Object& self, const Value& arg)> call;
};

// Everything the registry knows of one component type.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    unsigned callbacks = 0;
    std::function<std::unique_ptr<engine::Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    // Looks in this type, then its bases.
    const FieldInfo* findField(std::string_view name) const;
    const OperationInfo* findOperation(std::string_view name, ParamKind param) const;
    std::vector<const OperationInfo*> findOperations(std::string_view name) const;
    bool isA(const TypeInfo& other) const;
};

} // namespace engine
