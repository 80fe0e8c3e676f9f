#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Asset.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/TypeInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// Names of an enum's values, for fields and operation parameters of enum type.
// Specialise for each enum a component exposes:
//   template <> struct EnumNames<FadingMode> { static std::vector<std::pair<std::string,int>> get(); };
template <class E> struct EnumNames;

// Names of asset and component types, for references. Components use their
// registered name (looked up when the field is registered); assets declare
// `static constexpr const char* AssetType = "AudioClip";`.
template <class T> struct FieldTraits;

template <> struct FieldTraits<bool> {
    static FieldType type(const class TypeRegistry&) { return {FieldKind::Bool}; }
};
template <> struct FieldTraits<int32_t> {
    static FieldType type(const class TypeRegistry&) { return {FieldKind::Int}; }
};
template <> struct FieldTraits<float> {
    static FieldType type(const class TypeRegistry&) { return {FieldKind::Float}; }
};
template <> struct FieldTraits<std::string> {
    static FieldType type(const class TypeRegistry&) { return {FieldKind::String}; }
};
template <> struct FieldTraits<Vec2> {
    static FieldType type(const class TypeRegistry&) { return {FieldKind::Vec2}; }
};
template <> struct FieldTraits<Vec3> {
    static FieldType type(const class TypeRegistry&) { return {FieldKind::Vec3}; }
};
template <> struct FieldTraits<Quat> {
    static FieldType type(const class TypeRegistry&) { return {FieldKind::Quat}; }
};
template <> struct FieldTraits<Color> {
    static FieldType type(const class TypeRegistry&) { return {FieldKind::Color}; }
};
template <> struct FieldTraits<EventList> {
    static FieldType type(const class TypeRegistry&) { return {FieldKind::EventList}; }
};
template <> struct FieldTraits<Ref<GameObject>> {
    static FieldType type(const class TypeRegistry&) { return {FieldKind::Object}; }
};

std::string registeredNameOf(const class TypeRegistry& registry, std::type_index type);

template <class T> struct FieldTraits<Ref<T>> {
    static_assert(std::is_base_of_v<Component, T>, "Ref fields name a GameObject or a component type");
    static FieldType type(const class TypeRegistry& registry) {
        FieldType t{FieldKind::Component};
        t.refType = registeredNameOf(registry, typeid(T));
        t.assignComponent = [](void* address, Component* value) {
            auto* ref = static_cast<Ref<T>*>(address);
            if (!value) {
                ref->reset();
                return true;
            }
            T* typed = dynamic_cast<T*>(value);
            if (!typed) return false;
            *ref = Ref<T>(typed);
            return true;
        };
        t.readComponent = [](const void* address) -> Component* {
            return static_cast<const Ref<T>*>(address)->get();
        };
        return t;
    }
};

template <class A> struct FieldTraits<std::shared_ptr<A>> {
    static_assert(std::is_base_of_v<Asset, A>, "shared_ptr fields hold assets");
    static FieldType type(const class TypeRegistry&) {
        FieldType t{FieldKind::Asset};
        t.refType = A::AssetType;
        t.assignAsset = [](void* address, const std::shared_ptr<Asset>& value) {
            auto* ptr = static_cast<std::shared_ptr<A>*>(address);
            if (!value) {
                ptr->reset();
                return true;
            }
            auto typed = std::dynamic_pointer_cast<A>(value);
            if (!typed) return false;
            *ptr = std::move(typed);
            return true;
        };
        t.readAsset = [](const void* address) -> std::shared_ptr<Asset> {
            return *static_cast<const std::shared_ptr<A>*>(address);
        };
        return t;
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
    static FieldType type(const class TypeRegistry&) {
        FieldType t{FieldKind::Enum};
        t.enumNames = EnumNames<E>::get();
        t.setEnum = [](void* address, int v) { *static_cast<E*>(address) = static_cast<E>(v); };
        t.getEnum = [](const void* address) { return static_cast<int>(*static_cast<const E*>(address)); };
        return t;
    }
};

template <class T> struct FieldTraits<std::vector<T>> {
    static FieldType type(const class TypeRegistry& registry) {
        FieldType t{FieldKind::Array};
        t.element = std::make_shared<FieldType>(FieldTraits<T>::type(registry));
        t.size = [](const void* address) { return static_cast<const std::vector<T>*>(address)->size(); };
        t.resize = [](void* address, size_t n) { static_cast<std::vector<T>*>(address)->resize(n); };
        t.at = [](void* address, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(address))[i]; };
        return t;
    }
};

} // namespace engine
