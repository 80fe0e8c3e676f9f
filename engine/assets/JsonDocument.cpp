#include "engine/assets/JsonDocument.h"

#include "engine/assets/JsonFile.h"
#include "engine/assets/JsonPlace.h"

#include <limits>

namespace engine {

std::string JsonDocument::padded(std::string_view text) {
    std::string out;
    out.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    out.assign(text);
    return out;
}

bool JsonDocument::parse(const std::string& text, std::string& error) {
    return parse(std::string_view(text), error, text.capacity() >= text.size() + simdjson::SIMDJSON_PADDING);
}

bool JsonDocument::parse(std::string_view text, std::string& error) {
    return parse(text, error, false);
}

bool JsonDocument::parse(std::string_view text, std::string& error, bool padded) {
    simdjson::dom::parser& parser = buffers_->parser;
    // Padded texts are read in place; others are copied into a padded buffer first.
    auto result = parser.parse_into_document(buffers_->document, text.data(), text.size(), !padded);
    // The parser's index of the text is not needed past the parse; a document of its own frees it.
    if (!kept_) parser = simdjson::dom::parser();
    if (result.error() == simdjson::SUCCESS) {
        root_ = result.value_unsafe();
        return true;
    }
    // The fast parser does not say where it failed: ask the slower one, which
    // names line and column. Some texts only the fast one refuses (nesting
    // deeper than it follows, numbers out of range).
    nlohmann::json ignored;
    bool slowReads = JsonFile::parse(text, ignored, error);
    if (!slowReads && error.find(" at line ") != std::string::npos) return false;
    // Neither names the place: find it in the text.
    std::string place = JsonPlace::firstProblem(text, simdjson::DEFAULT_MAX_DEPTH);
    if (!place.empty())
        error = "malformed JSON " + place;
    else if (slowReads)
        error = std::string("malformed JSON: ") + simdjson::error_message(result.error());
    return false;
}

DataKind JsonValue::kind() const {
    switch (e_.type()) {
    case simdjson::dom::element_type::ARRAY:
        return DataKind::Array;
    case simdjson::dom::element_type::OBJECT:
        return DataKind::Object;
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
        return DataKind::Integer;
    case simdjson::dom::element_type::DOUBLE:
        return DataKind::Number;
    case simdjson::dom::element_type::STRING:
        return DataKind::String;
    case simdjson::dom::element_type::BOOL:
        return DataKind::Bool;
    case simdjson::dom::element_type::NULL_VALUE:
        return DataKind::Null;
    }
    return DataKind::Null;
}

bool JsonValue::boolean() const {
    bool b = false;
    return e_.get_bool().get(b) == simdjson::SUCCESS && b;
}

bool JsonValue::integer(int64_t& out) const {
    if (e_.type() == simdjson::dom::element_type::INT64) return e_.get_int64().get(out) == simdjson::SUCCESS;
    if (e_.type() == simdjson::dom::element_type::UINT64) {
        uint64_t u = 0;
        if (e_.get_uint64().get(u) != simdjson::SUCCESS ||
            u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    return false;
}

double JsonValue::number() const {
    switch (e_.type()) {
    case simdjson::dom::element_type::INT64:
        return static_cast<double>(e_.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
        return static_cast<double>(e_.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE:
        return e_.get_double().value_unsafe();
    default:
        return 0;
    }
}

std::string_view JsonValue::text() const {
    std::string_view s;
    if (e_.get_string().get(s) != simdjson::SUCCESS) return {};
    return s;
}

size_t JsonValue::size() const {
    simdjson::dom::array a;
    if (e_.get_array().get(a) != simdjson::SUCCESS) return 0;
    return a.size();
}

void JsonValue::forEach(const std::function<void(const DataValue& element)>& fn) const {
    simdjson::dom::array a;
    if (e_.get_array().get(a) != simdjson::SUCCESS) return;
    for (simdjson::dom::element e : a)
        fn(JsonValue(e));
}

} // namespace engine
