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

struct FieldType;
class DataValue;
class ReadContext;
class CopyContext;

// How one kind of field is read from content, copied and named. Each kind fills
// these in its FieldTraits specialisation, so a new kind is added in one place.
struct FieldType {
    FieldKind kind = FieldKind::Int;
    // For messages and listings: "int", "vec3", "component reference".
    const char* name = "?";
    // Component: the referenced type's registered name. Asset: the asset type name.
    std::string refType;
    // Enums: names by value.
    std::vector<std::pair<std::string, int>> enumNames;
    // Arrays: the element type.
    std::shared_ptr<FieldType> element;
    // Reads `value` into the field at `address`; false (the field left as it was,
    // the problem reported through `context`) when the value does not fit.
    bool (*read)(void* address, const FieldType& type, const DataValue& value,
                 ReadContext& context) = nullptr;
    // Copies the field; references into the copied tree are remapped through `context`.
    void (*copy)(const void* from, void* to, const FieldType& type, CopyContext& context) = nullptr;
    // References (objects, components, assets): points the field at `value`
    // (null clears it); false when `value` is not of the referenced type.
    bool (*assign)(void* address, Object* value) = nullptr;
    // References: whether the field names something live.
    bool (*isSet)(const void* address) = nullptr;
    bool isReference() const { return isSet != nullptr; }
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<void*(engine::Component&)> address;
    // Fields registered with a setter that checks the value (clamps or refuses
    // it): the loader and the cloner write through it.
    std::function<bool(engine::Component& c, const FieldType& type, const DataValue& value,
                       ReadContext& context)>
        checkedWrite;
    std::function<void(engine::Component& from, engine::Component& to)> checkedCopy;
    // A reference the component cannot work without.
    bool required = false;

    // Reads a content value into the field of `c`; false (reported through
    // `context`) when the value is refused.
    bool write(engine::Component& c, const DataValue& value, ReadContext& context) const;
    // Copies the field from one component to another of the same type.
    void copy(engine::Component& from, engine::Component& to, CopyContext& context) const;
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
    // Reference fields of the component this operation uses without checking them.
    std::vector<std::string> needs;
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
    // The operations (of this type and its bases) that need `field` set; empty when none does.
    std::vector<std::string> operationsNeeding(std::string_view field) const;
    // True when some field of this type or its bases is required or needed by an operation.
    bool needsReferences() const;
};

} // namespace engine
