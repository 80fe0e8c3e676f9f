#pragma once

#include <memory>

namespace engine {

class EventListeners;

// The handle of one run-time listener on an event list. Disconnecting removes
// the listener; a handle outlives both the listener and the list safely.
class EventConnection {
public:
    EventConnection() = default;
    EventConnection(std::weak_ptr<EventListeners> listeners, int id)
        : listeners_(std::move(listeners)), id_(id) {}

    void disconnect();
    // The listener is still on its list and its owner is still there.
    bool connected() const;

private:
    std::weak_ptr<EventListeners> listeners_;
    int id_ = 0;
};

} // namespace engine
