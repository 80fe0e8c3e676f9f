#include "engine/animation/StateHook.h"

#include "engine/content/JsonFile.h"
#include "engine/reflect/TypeRegistry.h"

#include <cmath>
#include <limits>

namespace engine {

void StateHook::applyFields(StateHook& hook, const nlohmann::json& fields,
                            const std::function<void(const std::string&, const std::string&)>& problem) {
    const TypeInfo* type = hook.typeInfo();
    if (!type) return;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        const FieldInfo* field = type->findField(key);
        if (!field) {
            problem(key, "state hook " + type->name + " has no field \"" + key + "\"");
            continue;
        }
        void* address = field->address(hook);
        auto wrong = [&](const char* expected) {
            problem(key, std::string("expected ") + expected + ", found " + JsonFile::describe(v));
        };
        switch (field->type.kind) {
        case FieldKind::Bool:
            if (v.is_boolean())
                *static_cast<bool*>(address) = v.get<bool>();
            else
                wrong("true or false");
            break;
        case FieldKind::Int:
            if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int32_t>::min() &&
                v.get<long long>() <= std::numeric_limits<int32_t>::max())
                *static_cast<int32_t*>(address) = v.get<int32_t>();
            else
                wrong("a whole number");
            break;
        case FieldKind::Float:
            if (v.is_number() && std::isfinite(v.get<double>()))
                *static_cast<float*>(address) = v.get<float>();
            else
                wrong("a number");
            break;
        case FieldKind::String:
            if (v.is_string())
                *static_cast<std::string*>(address) = v.get<std::string>();
            else
                wrong("a string");
            break;
        case FieldKind::Enum: {
            bool found = false;
            if (v.is_string())
                for (const auto& [name, value] : field->type.enumNames)
                    if (name == v.get<std::string>()) {
                        field->type.setEnum(address, value);
                        found = true;
                    }
            if (!found) wrong("one of the enum's value names");
            break;
        }
        default:
            problem(key, "field \"" + key + "\" of kind " + fieldKindName(field->type.kind) +
                             " cannot be set from a controller file");
        }
    }
}

void StateHook::registerType(TypeRegistry& registry) {
    registry.add<StateHook>("StateHook");
}

} // namespace engine
