#pragma once

#include "engine/reflect/EventConnection.h"

#include <utility>

namespace engine {

// A listener's connection that ends with its holder: keep one as a member of
// the component that listens, and the listener goes when the component does.
class ScopedEventConnection {
public:
    ScopedEventConnection() = default;
    ScopedEventConnection(EventConnection connection) : connection_(std::move(connection)) {}
    ScopedEventConnection(ScopedEventConnection&& other) noexcept
        : connection_(std::exchange(other.connection_, {})) {}
    ScopedEventConnection& operator=(ScopedEventConnection&& other) noexcept {
        if (this != &other) {
            connection_.disconnect();
            connection_ = std::exchange(other.connection_, {});
        }
        return *this;
    }
    ScopedEventConnection(const ScopedEventConnection&) = delete;
    ScopedEventConnection& operator=(const ScopedEventConnection&) = delete;
    ~ScopedEventConnection() { connection_.disconnect(); }

    void disconnect() { connection_.disconnect(); }
    bool connected() const { return connection_.connected(); }
    // Gives the connection up without ending it.
    EventConnection release() { return std::exchange(connection_, {}); }

private:
    EventConnection connection_;
};

} // namespace engine
