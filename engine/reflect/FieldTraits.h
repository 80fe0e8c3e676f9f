/*
 * Maps each supported C++ field type to a FieldType whose plain function pointers let untyped code
 * read, copy, assign and test a field through a void* address. The lambdas hold the static type,
 * so an address handed to them must point at exactly that C++ type. What differs at run time, such
 * as enum names, the asset type name or the array element, travels in the FieldType passed back in
 * with each call. The detail readers convert content and report through the ReadContext; object
 * references resolve later, with assign as the type-checked store. Arrays recurse through their
 * element's FieldType.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Asset.h"
#include "engine/reflect/DataValue.h"
#include "engine/reflect/EnumNames.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/ValueReaders.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class TypeRegistry;

// One specialisation per field kind: its FieldType (name, how it is read from
// content and copied). Components use their registered name for references
// (looked up when the field is registered); assets declare
// `static constexpr const char* AssetType = "AudioClip";`.
template <class T> struct FieldTraits;

namespace detail {

// The field type of a plain value kind: read by `Read`, copied by assignment.
template <class T, bool (*Read)(const DataValue&, T&, ReadContext&)>
FieldType plainField(FieldKind kind, const char* name) {
    FieldType t{kind, name};
    // Read is a template argument, not a captured variable, so the lambda captures nothing and
    // converts to the function pointer that FieldType stores.
    t.read = [](void* address, const FieldType&, const DataValue& v, ReadContext& context) {
        return Read(v, *static_cast<T*>(address), context);
    };
    // The CopyContext goes unused: the kinds built here hold no pointer into the object tree, so
    // assignment copies them fully.
    t.copy = [](const void* from, void* to, const FieldType&, CopyContext&) {
        *static_cast<T*>(to) = *static_cast<const T*>(from);
    };
    return t;
}

bool readBoolField(const DataValue& v, bool& out, ReadContext& context);
bool readIntField(const DataValue& v, int32_t& out, ReadContext& context);
bool readFloatField(const DataValue& v, float& out, ReadContext& context);
bool readStringField(const DataValue& v, std::string& out, ReadContext& context);
bool readVec2Field(const DataValue& v, Vec2& out, ReadContext& context);
bool readVec3Field(const DataValue& v, Vec3& out, ReadContext& context);
bool readQuatField(const DataValue& v, Quat& out, ReadContext& context);
bool readColorField(const DataValue& v, Color& out, ReadContext& context);
// Hands back an int, so one function serves all enum types and the caller casts the result. The
// names to match come in with the FieldType.
bool readEnumField(const DataValue& v, const FieldType& type, int& out, ReadContext& context);
bool readEventListField(const DataValue& v, EventList& out, ReadContext& context);
void copyEventList(const EventList& from, EventList& to, CopyContext& context);
// References: null clears the field; a path is resolved once every object is built.
bool readReferenceField(void* address, const FieldType& type, const DataValue& v, ReadContext& context);
// Assets: false after reporting; true with `out` null for a null value.
bool readAssetField(const FieldType& type, const DataValue& v, ReadContext& context,
                    std::shared_ptr<Asset>& out);
void reportWrongAsset(const FieldType& type, const DataValue& v, ReadContext& context);

} // namespace detail

template <> struct FieldTraits<bool> {
    static FieldType type(const TypeRegistry&) {
        return detail::plainField<bool, detail::readBoolField>(FieldKind::Bool, "bool");
    }
};
template <> struct FieldTraits<int32_t> {
    static FieldType type(const TypeRegistry&) {
        return detail::plainField<int32_t, detail::readIntField>(FieldKind::Int, "int");
    }
};
template <> struct FieldTraits<float> {
    static FieldType type(const TypeRegistry&) {
        return detail::plainField<float, detail::readFloatField>(FieldKind::Float, "float");
    }
};
template <> struct FieldTraits<std::string> {
    static FieldType type(const TypeRegistry&) {
        return detail::plainField<std::string, detail::readStringField>(FieldKind::String, "string");
    }
};
template <> struct FieldTraits<Vec2> {
    static FieldType type(const TypeRegistry&) {
        return detail::plainField<Vec2, detail::readVec2Field>(FieldKind::Vec2, "vec2");
    }
};
template <> struct FieldTraits<Vec3> {
    static FieldType type(const TypeRegistry&) {
        return detail::plainField<Vec3, detail::readVec3Field>(FieldKind::Vec3, "vec3");
    }
};
template <> struct FieldTraits<Quat> {
    static FieldType type(const TypeRegistry&) {
        return detail::plainField<Quat, detail::readQuatField>(FieldKind::Quat, "rotation");
    }
};
template <> struct FieldTraits<Color> {
    static FieldType type(const TypeRegistry&) {
        return detail::plainField<Color, detail::readColorField>(FieldKind::Color, "color");
    }
};

template <> struct FieldTraits<EventList> {
    static FieldType type(const TypeRegistry&) {
        FieldType t{FieldKind::EventList, "event list"};
        t.read = [](void* address, const FieldType&, const DataValue& v, ReadContext& context) {
            return detail::readEventListField(v, *static_cast<EventList*>(address), context);
        };
        // The context is handed on so that targets inside the copied tree can be mapped to their
        // copies, which a plain assignment could not do.
        t.copy = [](const void* from, void* to, const FieldType&, CopyContext& context) {
            detail::copyEventList(*static_cast<const EventList*>(from), *static_cast<EventList*>(to),
                                  context);
        };
        return t;
    }
};

std::string registeredNameOf(const TypeRegistry& registry, std::type_index type);

// Ref<GameObject> and Ref<T> for a registered component type T (Transform included).
template <class T> struct FieldTraits<Ref<T>> {
    // T must be a complete type here: is_base_of needs its definition, and so do the dynamic casts
    // below.
    static_assert(std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>,
                  "Ref fields name a GameObject or a component type");
    static constexpr bool IsObject = std::is_same_v<T, GameObject>;
    static FieldType type(const TypeRegistry& registry) {
        FieldType t{IsObject ? FieldKind::Object : FieldKind::Component,
                    IsObject ? "object reference" : "component reference"};
        // An object reference leaves refType empty, since GameObject is the one type it can name.
        if constexpr (!IsObject) t.refType = registeredNameOf(registry, typeid(T));
        // One untyped reader serves every T. It cannot check the target's C++ type, because the
        // target may not be built yet; assign does that once the object is known.
        t.read = detail::readReferenceField;
        // Null counts as a valid value and clears the field. An object of another type returns
        // false and leaves the field unchanged.
        t.assign = [](void* address, Object* value) {
            auto* ref = static_cast<Ref<T>*>(address);
            if (!value) {
                ref->reset();
                return true;
            }
            // The dynamic cast also accepts types derived from T, so a reference to a base
            // component type can hold any component derived from it.
            T* typed = dynamic_cast<T*>(value);
            if (!typed) return false;
            *ref = Ref<T>(typed);
            return true;
        };
        // Setting this pointer is also what makes FieldType::isReference() true, so a reference
        // kind without it would be refused by required() and needs().
        t.isSet = [](const void* address) { return static_cast<const Ref<T>*>(address)->get() != nullptr; };
        t.copy = [](const void* from, void* to, const FieldType&, CopyContext& context) {
            T* original = static_cast<const Ref<T>*>(from)->get();
            // An empty reference never reaches mapped(). A target outside the copied tree maps to
            // itself, so the copy shares it with the original; a target inside becomes its own
            // copy.
            T* copy = original ? dynamic_cast<T*>(context.mapped(original)) : nullptr;
            *static_cast<Ref<T>*>(to) = copy ? Ref<T>(copy) : Ref<T>();
        };
        return t;
    }
};

template <class A> struct FieldTraits<std::shared_ptr<A>> {
    static_assert(std::is_base_of_v<Asset, A>, "shared_ptr fields hold assets");
    static FieldType type(const TypeRegistry&) {
        FieldType t{FieldKind::Asset, "asset"};
        t.refType = A::AssetType;
        t.read = [](void* address, const FieldType& type, const DataValue& v, ReadContext& context) {
            std::shared_ptr<Asset> asset;
            if (!detail::readAssetField(type, v, context, asset)) return false;
            auto* field = static_cast<std::shared_ptr<A>*>(address);
            // A null asset at this point means the content value was null, because a reported
            // failure has already returned false.
            if (!asset) {
                field->reset();
                return true;
            }
            // The asset was requested by type name only, so its C++ type is checked here before
            // the field is touched. The cast shares ownership, and the field then keeps the asset
            // alive.
            auto typed = std::dynamic_pointer_cast<A>(asset);
            if (!typed) {
                detail::reportWrongAsset(type, v, context);
                return false;
            }
            *field = std::move(typed);
            return true;
        };
        // Makes assets count as references for required() and needs(). Unlike Ref fields, this
        // kind leaves assign null.
        t.isSet = [](const void* address) {
            return static_cast<const std::shared_ptr<A>*>(address)->get() != nullptr;
        };
        // Both components end up sharing one asset; assets are not part of the object tree, so
        // there is nothing to remap.
        t.copy = [](const void* from, void* to, const FieldType&, CopyContext&) {
            *static_cast<std::shared_ptr<A>*>(to) = *static_cast<const std::shared_ptr<A>*>(from);
        };
        return t;
    }
};
template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
    static FieldType type(const TypeRegistry&) {
        FieldType t{FieldKind::Enum, "enum"};
        t.enumNames = EnumNames<E>::get();
        t.read = [](void* address, const FieldType& type, const DataValue& v, ReadContext& context) {
            // Reads into a local first, so a refused name leaves the field's old value in place.
            int n = 0;
            if (!detail::readEnumField(v, type, n, context)) return false;
            *static_cast<E*>(address) = static_cast<E>(n);
            return true;
        };
        t.copy = [](const void* from, void* to, const FieldType&, CopyContext&) {
            *static_cast<E*>(to) = *static_cast<const E*>(from);
        };
        return t;
    }
};

namespace detail {
bool readArrayShape(const DataValue& v, ReadContext& context);
} // namespace detail

template <class T> struct FieldTraits<std::vector<T>> {
    static FieldType type(const TypeRegistry& registry) {
        FieldType t{FieldKind::Array, "array"};
        // Held by pointer because a FieldType cannot contain itself by value. Elements are later
        // passed by address, so T cannot be bool: std::vector<bool> has no addressable elements.
        t.element = std::make_shared<FieldType>(FieldTraits<T>::type(registry));
        t.read = [](void* address, const FieldType& type, const DataValue& v, ReadContext& context) {
            if (!detail::readArrayShape(v, context)) return false;
            auto& vector = *static_cast<std::vector<T>*>(address);
            // Sized once, before any element is read: a deferred reference keeps the address of
            // its element until all objects are built, and growing the vector later could move it.
            // Elements already present keep their old values until overwritten, so going from 3 to
            // 2 drops just the last.
            vector.resize(v.size());
            size_t i = 0;
            bool ok = true;
            v.forEach([&](const DataValue& element) {
                // Must pair with leave(), or later errors would be reported under this element.
                context.enter(i);
                // The read stands left of && so that it runs even after a failure. If element 0 is
                // refused, element 1 is still read and its own problem reported, while ok stays
                // false.
                ok = type.element->read(&vector[i], *type.element, element, context) && ok;
                context.leave();
                ++i;
            });
            return ok;
        };
        // Copies element by element, since assigning the whole vector would leave references in it
        // pointing into the original tree.
        t.copy = [](const void* from, void* to, const FieldType& type, CopyContext& context) {
            const auto& source = *static_cast<const std::vector<T>*>(from);
            auto& target = *static_cast<std::vector<T>*>(to);
            target.resize(source.size());
            for (size_t i = 0; i < source.size(); ++i)
                type.element->copy(&source[i], &target[i], *type.element, context);
        };
        return t;
    }
};

} // namespace engine
