#pragma once

#include "engine/assets/JsonBuffers.h"
#include "engine/reflect/DataValue.h"

#include <simdjson.h>

#include <string>
#include <string_view>

namespace engine {

// A content file parsed in one pass into a flat tape (freed at once, no tree of
// nodes), navigated by the scene builder. Parse errors name line and column.
class JsonDocument {
public:
    // A document with buffers of its own, freed with it (its parser's index of the
    // text goes as soon as the parse is over).
    JsonDocument() = default;
    // A document parsed into buffers kept from earlier documents, handed back when it goes.
    explicit JsonDocument(JsonBuffers::Lease buffers) : buffers_(std::move(buffers)), kept_(true) {}

    // False with `error` ("malformed JSON at line 3, column 7: ...") when `text` is not JSON.
    bool parse(std::string_view text, std::string& error);
    // The same for a text whose string has room for the parser's padding past
    // its end (see padded()): parsed where it is, without a copy.
    bool parse(const std::string& text, std::string& error);
    // A copy of `text` with that room.
    static std::string padded(std::string_view text);
    simdjson::dom::element root() const { return root_; }

private:
    bool parse(std::string_view text, std::string& error, bool padded);

    JsonBuffers::Lease buffers_;
    bool kept_ = false;
    simdjson::dom::element root_;
};

// A value of a parsed document as the field kinds and the binder read it.
class JsonValue final : public DataValue {
public:
    explicit JsonValue(simdjson::dom::element e) : e_(e) {}
    DataKind kind() const override;
    bool boolean() const override;
    bool integer(int64_t& out) const override;
    double number() const override;
    std::string_view text() const override;
    size_t size() const override;
    void forEach(const std::function<void(const DataValue& element)>& fn) const override;
    simdjson::dom::element element() const { return e_; }

private:
    simdjson::dom::element e_;
};

} // namespace engine
