/*
 * Refers to the listener list weakly and to the listener by id, so a handle never keeps a list
 * alive.
 */
#include "engine/reflect/EventConnection.h"

#include "engine/reflect/EventListeners.h"

namespace engine {

void EventConnection::disconnect() {
    if (auto listeners = listeners_.lock()) listeners->remove(id_);
    listeners_.reset();
}

bool EventConnection::connected() const {
    auto listeners = listeners_.lock();
    return listeners && listeners->contains(id_);
}

} // namespace engine
