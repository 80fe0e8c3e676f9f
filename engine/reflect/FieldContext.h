#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Asset;
class DataValue;
class EventList;
class Object;
struct FieldType;

// What a field kind needs while it reads a value from content: where to report,
// and the parts that must wait until every object is built (references, calls)
// or that come from elsewhere (assets). The loader provides it.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Reports at the current place (the field, or the array element entered).
    virtual void error(std::string message) = 0;
    // Array elements: messages name the element while it is entered.
    virtual void enter(size_t index) = 0;
    virtual void leave() = 0;
    // Sets the reference at `address` (of kind `type`) to what `path` names once every object is built.
    virtual void deferReference(void* address, const FieldType& type, std::string_view path) = 0;
    // The event calls `calls` (an array of {"target", "call", "arg"}) join `list` once every object is built.
    virtual void deferCalls(EventList& list, const DataValue& calls) = 0;
    // The asset at `path` of type `type`, or null after reporting why.
    virtual std::shared_ptr<Asset> asset(std::string_view path, const std::string& type) = 0;
};

// What a field kind needs while it copies a value: the copy of an object of the
// tree being copied (the object itself when it lies outside the tree).
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Object* mapped(Object* original) = 0;
};

} // namespace engine
