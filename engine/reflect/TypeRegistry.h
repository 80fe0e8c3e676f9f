#pragma once

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeInfo.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace engine {

class TypeRegistry;

namespace detail {
template <class A> struct ParamOf;
template <> struct ParamOf<bool> {
    static constexpr ParamKind kind = ParamKind::Bool;
    static bool get(const Value& v) { return std::get<bool>(v); }
};
template <> struct ParamOf<int32_t> {
    static constexpr ParamKind kind = ParamKind::Int;
    static int32_t get(const Value& v) { return std::get<int32_t>(v); }
};
template <> struct ParamOf<float> {
    static constexpr ParamKind kind = ParamKind::Float;
    static float get(const Value& v) { return std::get<float>(v); }
};
template <> struct ParamOf<std::string> {
    static constexpr ParamKind kind = ParamKind::String;
    static std::string get(const Value& v) { return std::get<std::string>(v); }
};
template <> struct ParamOf<GameObject*> {
    static constexpr ParamKind kind = ParamKind::Object;
    static GameObject* get(const Value& v) { return std::get<Ref<GameObject>>(v).get(); }
};
template <class T> struct ParamOf<T*> {
    static constexpr ParamKind kind = ParamKind::Component;
    static T* get(const Value& v) { return dynamic_cast<T*>(std::get<Ref<Component>>(v).get()); }
};
template <class A> struct ParamOf<std::shared_ptr<A>> {
    static constexpr ParamKind kind = ParamKind::Asset;
    static std::shared_ptr<A> get(const Value& v) {
        return std::dynamic_pointer_cast<A>(std::get<std::shared_ptr<Asset>>(v));
    }
};
template <class E>
requires std::is_enum_v<E>
struct ParamOf<E> {
    static constexpr ParamKind kind = ParamKind::Enum;
    static E get(const Value& v) { return static_cast<E>(std::get<int32_t>(v)); }
};
} // namespace detail

// Registers one component type: its fields and operations, in declaration order.
template <class T> class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    template <class M> TypeBuilder& field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldTraits<M>::type(registry_);
        f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field inside plain records that the component holds, reached through
    // a chain of members and listed under its own name in the file:
    // field("leftHandTarget", &FullBodyIK::leftHand, &IKEffector::target).
    template <class S, class... Rest>
    requires(sizeof...(Rest) > 0 && (std::is_member_object_pointer_v<Rest> && ...))
        TypeBuilder& field(std::string name, S T::*record, Rest... members) {
        using M = std::remove_reference_t<decltype(follow(std::declval<T&>(), record, members...))>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldTraits<M>::type(registry_);
        f.address = [record, members...](Component& c) -> void* {
            return &follow(static_cast<T&>(c), record, members...);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field whose values must be checked (clamped or refused): files and
    // copies write it through `setter`, as code does.
    template <class M, class S> TypeBuilder& field(std::string name, M T::*member, void (T::*setter)(S)) {
        field(std::move(name), member);
        FieldInfo& f = info_.fields.back();
        if (f.type.isReference() || f.type.kind == FieldKind::EventList || f.type.kind == FieldKind::Array)
            fail("field " + f.name +
                 " holds a reference, an event list or an array; only plain values take a setter");
        f.checkedWrite = [member, setter](Component& c, const FieldType& type, const DataValue& v,
                                          ReadContext& context) {
            T& self = static_cast<T&>(c);
            M value = self.*member;
            if (!type.read(&value, type, v, context)) return false;
            (self.*setter)(value);
            return true;
        };
        f.checkedCopy = [member, setter](Component& from, Component& to) {
            M value = static_cast<T&>(from).*member;
            (static_cast<T&>(to).*setter)(value);
        };
        return *this;
    }

    // Marks the last field as a reference the component cannot work without:
    // the loader reports it when a file leaves it unset.
    TypeBuilder& required() {
        if (info_.fields.empty() || !info_.fields.back().type.isReference())
            fail("required() follows a reference field");
        info_.fields.back().required = true;
        return *this;
    }

    // Names the reference fields the last operation uses without checking them;
    // the loader reports each one a file leaves unset.
    TypeBuilder& needs(std::initializer_list<const char*> fields) {
        if (info_.operations.empty()) fail("needs() follows an operation");
        for (const char* name : fields) {
            const FieldInfo* f = info_.findField(name);
            if (!f || !f->type.isReference())
                fail("operation " + info_.operations.back().name + " needs \"" + name +
                     "\", which is not a reference field of the type");
            info_.operations.back().needs.emplace_back(name);
        }
        return *this;
    }

    TypeBuilder& op(std::string name, void (T::*fn)()) {
        OperationInfo o;
        o.name = std::move(name);
        o.param = ParamKind::None;
        o.call = [fn](Object& self, const Value&) { (static_cast<T&>(self).*fn)(); };
        info_.operations.push_back(std::move(o));
        return *this;
    }

    // For overloaded operations name the parameter type: op<float>("ActivityComplete",
    // &Activity::ActivityComplete).
    template <class A> TypeBuilder& op(std::string name, void (T::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        OperationInfo o;
        o.name = std::move(name);
        describeParam<P>(o);
        o.call = [fn](Object& self, const Value& v) {
            (static_cast<T&>(self).*fn)(detail::ParamOf<P>::get(v));
        };
        info_.operations.push_back(std::move(o));
        return *this;
    }
    template <class A> TypeBuilder& op(std::string name, void (T::*fn)(const A&)) {
        OperationInfo o;
        o.name = std::move(name);
        describeParam<A>(o);
        o.call = [fn](Object& self, const Value& v) {
            (static_cast<T&>(self).*fn)(detail::ParamOf<A>::get(v));
        };
        info_.operations.push_back(std::move(o));
        return *this;
    }

private:
    template <class O> static O& follow(O& o) { return o; }
    template <class O, class M, class... Rest> static auto& follow(O& o, M O::*member, Rest... rest) {
        return follow(o.*member, rest...);
    }

    [[noreturn]] void fail(const std::string& message) const {
        throw std::logic_error("registering " + info_.name + ": " + message);
    }

    // The parameter kind and what a loader needs to convert an argument: the
    // component or asset type a reference names, an enum's value names.
    template <class P> void describeParam(OperationInfo& o) {
        o.param = detail::ParamOf<P>::kind;
        if constexpr (std::is_pointer_v<P> && !std::is_same_v<P, GameObject*>)
            o.refType = registeredNameOf(registry_, typeid(std::remove_pointer_t<P>));
        if constexpr (detail::ParamOf<P>::kind == ParamKind::Asset) o.refType = P::element_type::AssetType;
        if constexpr (std::is_enum_v<P>) o.enumNames = EnumNames<P>::get();
    }

    TypeRegistry& registry_;
    TypeInfo& info_;
};

// Every component type the content can name, created by name, with its fields
// and operations. Also the operations of GameObject itself ("GameObject").
class TypeRegistry {
public:
    TypeRegistry();

    // Registers T under `name`, derived from the already registered Base (or
    // Component). T's register function fills the builder.
    template <class T, class Base = Component> TypeBuilder<T> add(std::string name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->callbacks = callbackFlagsOf<T>();
        static_assert(std::is_base_of_v<Base, T>, "a registered type derives from its registered base");
        if constexpr (!std::is_same_v<Base, Component>) {
            info->base = find(typeid(Base));
            if (!info->base)
                throw std::logic_error("registering " + name +
                                       ": its base type is not registered yet; register it first");
        }
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            const TypeInfo* self = info.get();
            info->create = [self]() -> std::unique_ptr<Component> {
                auto c = std::make_unique<T>();
                stamp(*c, self);
                return c;
            };
        }
        TypeInfo& ref = *info;
        byType_[typeid(T)] = info.get();
        byName_[name] = std::move(info);
        return TypeBuilder<T>(*this, ref);
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo& gameObjectType() const { return *gameObject_; }
    std::unique_ptr<Component> create(std::string_view name) const;
    // Sets the type information of a component made without the registry.
    void identify(Component& c) const;
    std::vector<const TypeInfo*> all() const;

    // Adds an operation of GameObject itself (SetActive and friends).
    void addObjectOperation(OperationInfo op) { gameObject_->operations.push_back(std::move(op)); }

private:
    static void stamp(Component& c, const TypeInfo* info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
    std::unique_ptr<TypeInfo> gameObject_;
};

} // namespace engine
