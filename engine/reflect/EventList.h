#pragma once

#include "engine/core/Object.h"
#include "engine/reflect/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
struct OperationInfo;
struct TypeInfo;

// One call wired in data: an operation of a component type (or of the object
// itself) on a target object, with an optional constant argument.
struct PersistentCall {
    Ref<GameObject> target;
    const TypeInfo* type = nullptr; // null: an operation of the GameObject itself
    const OperationInfo* operation = nullptr;
    Value argument;
    std::string source; // where it was written, "file: json path", for log lines
};

// An ordered list of calls: the persistent calls from data, then listeners added
// at run time. Removing run-time listeners leaves the data ones in place.
class EventList {
public:
    using Listener = std::function<void()>;

    void invoke() const;

    int addListener(Listener listener);
    void removeListener(int id);
    void removeAllListeners() { listeners_.clear(); }

    void addPersistent(PersistentCall call) { persistent_.push_back(std::move(call)); }
    const std::vector<PersistentCall>& persistent() const { return persistent_; }
    std::vector<PersistentCall>& persistent() { return persistent_; }
    size_t listenerCount() const { return listeners_.size(); }
    bool empty() const { return persistent_.empty() && listeners_.empty(); }

private:
    std::vector<PersistentCall> persistent_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

} // namespace engine
