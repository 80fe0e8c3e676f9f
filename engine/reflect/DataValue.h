#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// What a value read from content is.
enum class DataKind { Missing, Null, Bool, Integer, Number, String, Array, Object };

// A value read from content (a scene file, a script argument), seen the same
// way by every reader: the field kinds and the operation binder.
class DataValue {
public:
    virtual ~DataValue() = default;
    virtual DataKind kind() const = 0;
    // Bool: the value.
    virtual bool boolean() const { return false; }
    // Integer: false when it does not fit 64 bits signed (a large unsigned number).
    virtual bool integer(int64_t& out) const { return false; }
    // Integer or Number: the value as a double.
    virtual double number() const { return 0; }
    // String: the text.
    virtual std::string_view text() const { return {}; }
    // Array: the number of elements and each element in order.
    virtual size_t size() const { return 0; }
    virtual void forEach(const std::function<void(const DataValue& element)>& fn) const {}
    // For messages: `the string "abc"`, `the number 2.5`, `an array of 3`, `an object`, `null`, `nothing`.
    virtual std::string describe() const;
};

// One value made in code: script arguments, values written by tests.
class ScalarValue : public DataValue {
public:
    ScalarValue() = default; // Missing
    static ScalarValue ofNull();
    static ScalarValue ofBool(bool b);
    static ScalarValue ofInt(int64_t n);
    static ScalarValue ofNumber(double d);
    static ScalarValue ofString(std::string s);
    // A script argument: true/false, null, a whole number, a number, else text;
    // quoted text is always text.
    static ScalarValue fromToken(const std::string& token, bool quoted);

    DataKind kind() const override { return kind_; }
    bool boolean() const override { return bool_; }
    bool integer(int64_t& out) const override;
    double number() const override;
    std::string_view text() const override { return text_; }

private:
    DataKind kind_ = DataKind::Missing;
    bool bool_ = false;
    int64_t int_ = 0;
    double number_ = 0;
    std::string text_;
};

// Shortest text that reads back as `d` ("2.5", "1e+300", "nan").
std::string numberText(double d);
// `the string "abc"` (long texts cut, control characters escaped).
std::string describeString(std::string_view s);

} // namespace engine
