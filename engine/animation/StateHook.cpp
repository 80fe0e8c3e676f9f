/*
 * Sets a hook's fields from a JSON object by way of the type registry. For each key, applyFields
 * looks up the field, turns the JSON value into a ScalarValue and lets the field write it through
 * a HookFieldContext made for that key, which hands the field's messages to the caller's problem
 * function. A key or value that cannot be used is reported and skipped, so the fields after it are
 * still set.
 */
#include "engine/animation/StateHook.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Engine.h"
#include "engine/reflect/DataValue.h"
#include "engine/reflect/FieldContext.h"
#include "engine/reflect/TypeRegistry.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// Passes a field's problems on with its key; hooks take plain values only.
class HookFieldContext final : public ReadContext {
public:
    HookFieldContext(const std::string& key,
                     const std::function<void(const std::string&, const std::string&)>& problem)
        : key_(key), problem_(problem) {}
    void error(std::string message) override { problem_(key_, message); }
    // Nothing is tracked here: only single values are written, so the key alone tells where a
    // problem is.
    void enter(size_t) override {}
    void leave() override {}
    void deferReference(void*, const FieldType&, std::string_view) override {
        problem_(key_, "a state hook cannot refer to scene objects from a controller file");
    }
    void deferCalls(EventList&, const DataValue&) override {
        problem_(key_, "a state hook cannot be wired to event calls from a controller file");
    }
    std::shared_ptr<Asset> asset(std::string_view path, const std::string& type) override {
        std::string error;
        auto found = Engine::current().get<AssetCache>().load(path, type, error);
        // A failed load is reported here, and the null pointer still goes back to the field.
        if (!found) problem_(key_, error);
        return found;
    }

private:
    // Both are references, so a context must not outlive the key and the function; applyFields
    // makes a new one on the stack for each field.
    const std::string& key_;
    const std::function<void(const std::string&, const std::string&)>& problem_;
};

} // namespace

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
        ScalarValue value;
        // The integer test comes before is_number, which is true for integers too: 3 becomes an
        // int, 3.0 a number.
        if (v.is_boolean())
            value = ScalarValue::ofBool(v.get<bool>());
        else if (v.is_number_integer())
            value = ScalarValue::ofInt(v.get<int64_t>());
        else if (v.is_number())
            value = ScalarValue::ofNumber(v.get<double>());
        else if (v.is_string())
            value = ScalarValue::ofString(v.get<std::string>());
        else if (v.is_null())
            value = ScalarValue::ofNull();
        else {
            problem(key, "expected a bool, number or string, found " + JsonFile::describe(v));
            continue;
        }
        HookFieldContext context(key, problem);
        field->write(hook, value, context);
    }
}

void StateHook::registerType(TypeRegistry& registry) {
    registry.add<StateHook>("StateHook");
}

} // namespace engine
