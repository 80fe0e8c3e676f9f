#pragma once

#include <string>

namespace engine {

// What a desktop can tell of its connection without sending anything: a network
// interface other than loopback that is up and running with an address, and a
// default route (IPv4 or IPv6) in the kernel's routing tables.
struct NetworkProbe {
    bool interfaceUp = false;
    bool defaultRoute = false;
    bool reachable() const { return interfaceUp && defaultRoute; }

    static NetworkProbe run();
    // The default-route tests on the text of /proc/net/route and /proc/net/ipv6_route.
    static bool hasDefaultRouteV4(const std::string& routeTable);
    static bool hasDefaultRouteV6(const std::string& routeTable);
};

} // namespace engine
