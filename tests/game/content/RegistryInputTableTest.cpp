// Pushes values a designer or a script can get wrong through every field and
// every one-argument operation of every registered type, engine and game:
// nothing may crash, and each value is refused (reported, the field left as it
// was), clamped by the field's setter, or kept.

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Binder.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace engine;

// Not a number compares unequal even to itself, which is why the tests below rely on isfinite and
// on raw bytes to judge float values.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A value to try, with a label that appears in the failure trace.
struct Bad {
    const char* name;
    ScalarValue value;
};

// Whether a value is bad depends on what receives it: 2.5 suits a float but not an integer, and
// "seven" suits a string. The numeric limits are chosen by size: 1e39 is finite as a double but
// above the largest float, about 3.4e38, and 3000000000 exceeds the int32 maximum of 2147483647.
std::vector<Bad> badValues() {
    return {
        {"nan", ScalarValue::ofNumber(NaN)},
        {"+inf", ScalarValue::ofNumber(Inf)},
        {"-inf", ScalarValue::ofNumber(-Inf)},
        {"beyond float", ScalarValue::ofNumber(1e39)},
        {"beyond int32", ScalarValue::ofInt(3000000000LL)},
        {"below int32", ScalarValue::ofInt(-3000000000LL)},
        {"fraction", ScalarValue::ofNumber(2.5)},
        {"text", ScalarValue::ofString("seven")},
        {"empty text", ScalarValue::ofString("")},
        {"bool", ScalarValue::ofBool(true)},
        {"null", ScalarValue::ofNull()},
        {"dangling path", ScalarValue::ofString("/Nowhere/At/All")},
    };
}

// Records what a field kind reports or leaves for later; nothing resolves.
class RecordingContext : public ReadContext {
public:
    void error(std::string message) override { errors.push_back(std::move(message)); }
    void enter(size_t) override {}
    void leave() override {}
    // Deferring is not an error, so a path written to a reference field can count as kept even
    // though nothing is found at that path.
    void deferReference(void*, const FieldType&, std::string_view) override { ++deferred; }
    void deferCalls(EventList&, const DataValue&) override { ++deferred; }
    // An asset is asked for at once and cannot be put off, so a failed lookup is recorded as an
    // error and the write has to report refusal.
    std::shared_ptr<Asset> asset(std::string_view path, const std::string& type) override {
        errors.push_back("no asset " + std::string(path));
        return nullptr;
    }
    std::vector<std::string> errors;
    int deferred = 0;
};

// Nothing a bad argument names exists.
class NothingResolves : public ArgumentResolver {
public:
    GameObject* object(std::string_view path, std::string& problem) override {
        problem = "dangling reference " + std::string(path);
        return nullptr;
    }
    Component* component(std::string_view path, const TypeInfo*, const std::string&,
                         std::string& problem) override {
        problem = "dangling reference " + std::string(path);
        return nullptr;
    }
    std::shared_ptr<Asset> asset(std::string_view path, const std::string&, std::string& problem) override {
        problem = "no asset " + std::string(path);
        return nullptr;
    }
};

// The plain value a field holds, to see whether a refused write left it alone.
std::vector<unsigned char> snapshot(const FieldType& type, void* address) {
    // Copies the raw bytes instead of comparing values, so that a field holding NaN still equals
    // itself and a change from 0.0 to -0.0 is noticed.
    auto bytes = [&](size_t n) {
        const auto* p = static_cast<const unsigned char*>(address);
        return std::vector<unsigned char>(p, p + n);
    };
    switch (type.kind) {
    case FieldKind::Bool:
        return bytes(sizeof(bool));
    case FieldKind::Int:
    case FieldKind::Float:
        return bytes(4);
    case FieldKind::Vec2:
        return bytes(sizeof(Vec2));
    case FieldKind::Vec3:
        return bytes(sizeof(Vec3));
    case FieldKind::Color:
        return bytes(sizeof(Color));
    // Takes the characters, because the bytes of a std::string object hold its bookkeeping and not
    // reliably its text.
    case FieldKind::String: {
        const std::string& s = *static_cast<const std::string*>(address);
        return std::vector<unsigned char>(s.begin(), s.end());
    }
    // Other kinds give an empty snapshot, so the before and after comparison says nothing about
    // them.
    default:
        return {};
    }
}

bool finite(const FieldType& type, void* address) {
    // Reads the field as n consecutive floats, which relies on the vector and colour types being
    // laid out as plain floats with nothing between them.
    auto all = [&](size_t n) {
        const float* f = static_cast<const float*>(address);
        for (size_t i = 0; i < n; ++i)
            if (!std::isfinite(f[i])) return false;
        return true;
    };
    switch (type.kind) {
    case FieldKind::Float:
        return all(1);
    case FieldKind::Vec2:
        return all(2);
    case FieldKind::Vec3:
        return all(3);
    case FieldKind::Color:
        return all(4);
    default:
        return true;
    }
}

// An engine with both the engine's and the game's types registered, and with log echo off because
// the tests provoke many complaints.
struct Registered {
    Engine engine;
    Registered() {
        engine.log().setEcho(false);
        registerEngine(engine);
        game::registerGameTypes(engine.types());
    }
};

TEST(RegistryInputTable, EveryFieldRefusesClampsOrKeepsBadValues) {
    Registered r;
    World& world = r.engine.world();
    for (const TypeInfo* type : r.engine.types().all()) {
        // A type without a factory cannot be built on its own. Its fields are still covered
        // through any creatable type that derives from it, since the next loop climbs the base
        // chain.
        if (!type->create) continue;
        for (const TypeInfo* t = type; t; t = t->base)
            for (const FieldInfo& f : t->fields)
                for (const Bad& bad : badValues()) {
                    SCOPED_TRACE(type->name + "." + f.name + " <- " + bad.name);
                    // A fresh object for each value, so that one write cannot influence the next.
                    GameObject* o = world.createDetached("probe");
                    Component* c = o->addComponent(type->create());
                    void* address = f.address(*c);
                    // Must be taken before the write; it is the only record of the old value.
                    std::vector<unsigned char> before = snapshot(f.type, address);
                    RecordingContext context;
                    bool kept = f.write(*c, bad.value, context);
                    EXPECT_EQ(kept, context.errors.empty())
                        << "a value is refused exactly when a problem is reported";
                    if (!kept) {
                        EXPECT_EQ(snapshot(f.type, address), before) << "a refused value changed the field";
                    }
                    EXPECT_TRUE(finite(f.type, address));
                    // Without a checked write there is no setter to clamp the number, so the field
                    // must hold exactly the value converted to float: 2.5 has to read back as
                    // 2.5f.
                    if (kept && f.type.kind == FieldKind::Float && !f.checkedWrite) {
                        EXPECT_EQ(*static_cast<float*>(address), static_cast<float>(bad.value.number()));
                    }
                    // Null accepted by a reference field means "no reference", so the field must
                    // end up unset.
                    if (bad.value.kind() == DataKind::Null && kept && f.type.isReference()) {
                        EXPECT_FALSE(f.type.isSet(address));
                    }
                    // `address` points into the component, so it must not be used after this.
                    world.discardDetached({o});
                }
    }
}

TEST(RegistryInputTable, EveryOneArgumentOperationRefusesWhatItCannotTake) {
    Registered r;
    Binder binder(r.engine.types());
    NothingResolves resolver;
    for (const TypeInfo* type : r.engine.types().all())
        for (const TypeInfo* t = type; t; t = t->base)
            for (const OperationInfo& op : t->operations) {
                if (op.param == ParamKind::None) continue;
                for (const Bad& bad : badValues()) {
                    SCOPED_TRACE(type->name + "." + op.name + "(" + paramKindName(op.param) + ") <- " +
                                 bad.name);
                    // The argument type sent along is the operation's own parameter kind, so only
                    // the value can be at fault.
                    ScalarValue argType = ScalarValue::ofString(paramKindName(op.param));
                    BoundCall bound;
                    BindProblem problem;
                    bool ok = binder.bind(type->name, op.name, bad.value, &argType, resolver, bound, problem);
                    // Refusal is accepted for each value, even one that would fit, as long as it
                    // comes with a message. Only a value that binds is judged further.
                    if (!ok) {
                        EXPECT_FALSE(problem.message.empty());
                        continue;
                    }
                    if (auto* f = std::get_if<float>(&bound.argument)) {
                        EXPECT_TRUE(std::isfinite(*f));
                    }
                    // Decided here from the raw value alone, without asking the binder, so the two
                    // judgements are independent.
                    bool fits = false;
                    switch (op.param) {
                    case ParamKind::Bool:
                        fits = bad.value.kind() == DataKind::Bool;
                        break;
                    case ParamKind::Int:
                        fits = bad.value.kind() == DataKind::Integer;
                        break;
                    case ParamKind::Float:
                        // The bound lies between the values tried: 3000000000 passes and 1e39 does
                        // not.
                        fits = std::isfinite(bad.value.number()) && std::fabs(bad.value.number()) < 1e38;
                        break;
                    case ParamKind::String:
                        fits = bad.value.kind() == DataKind::String;
                        break;
                    default:
                        // References: only null binds, as "none".
                        fits = bad.value.kind() == DataKind::Null;
                        break;
                    }
                    EXPECT_TRUE(fits) << "bound a value the operation cannot take";
                }
            }
}

// Values that bind are extreme but legal: every one-argument operation runs
// with them on a live component without crashing. Operations that assume the
// designer set their references stop with MissingReference, which the event
// lists and the script runner catch.
TEST(RegistryInputTable, EveryOneArgumentOperationSurvivesExtremeValues) {
    const std::vector<Value> floats = {float(0), -0.0f, std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min()};
    const std::vector<Value> ints = {int32_t(0), int32_t(-1), std::numeric_limits<int32_t>::max(),
                                     std::numeric_limits<int32_t>::min()};
    // The length 3 is given explicitly because construction from a bare literal would stop at the
    // embedded zero and leave just "x".
    const std::vector<Value> strings = {std::string(), std::string("x\0y", 3), std::string(100000, 'w')};
    // Used only to list types and operations; the calls run in separate engines created below.
    Registered names;
    for (const TypeInfo* listed : names.engine.types().all()) {
        if (!listed->create) continue;
        for (const TypeInfo* t = listed; t; t = t->base)
            for (const OperationInfo& op : t->operations) {
                const std::vector<Value>* values = op.param == ParamKind::Float    ? &floats
                                                   : op.param == ParamKind::Int    ? &ints
                                                   : op.param == ParamKind::String ? &strings
                                                                                   : nullptr;
                // Operations with any other parameter kind, or with none, are skipped.
                if (!values) continue;
                for (const Value& v : *values) {
                    SCOPED_TRACE(listed->name + "." + op.name);
                    // A new engine for each call, so state left by an extreme value cannot reach
                    // the next one. The type and the operation are looked up again by name,
                    // because those found in `names` belong to another registry.
                    Registered r;
                    World& world = r.engine.world();
                    GameObject* o = world.createDetached("probe");
                    o->addComponent(r.engine.types().find(listed->name)->create());
                    world.addLoaded({o});
                    Component* c = o->findComponent(*r.engine.types().find(listed->name));
                    ASSERT_NE(c, nullptr);
                    // Matched by parameter kind as well as by name, so that `v` has the type the
                    // operation expects.
                    const OperationInfo* same =
                        r.engine.types().find(listed->name)->findOperation(op.name, op.param);
                    try {
                        same->call(*c, v);
                        // Three steps at 60 per second let effects that the call leaves for later
                        // frames come out inside the try block. If the call itself throws
                        // MissingReference, the steps are skipped; another exception type is not
                        // caught here and fails the test.
                        for (int frame = 0; frame < 3; ++frame)
                            world.step(1.0f / 60.0f);
                    } catch (const MissingReference&) {
                    }
                }
            }
    }
}

} // namespace
