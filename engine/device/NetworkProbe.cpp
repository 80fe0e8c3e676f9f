/*
 * Judges the connection from two local checks: getifaddrs is walked for a usable interface, and
 * the kernel's routing tables are read as text and searched for a default route. The parsers take
 * the text and not a path, so they work on any table handed to them. The checks are independent:
 * the interface that is up need not be the one the route goes through.
 */
#include "engine/device/NetworkProbe.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <fstream>
#include <sstream>

namespace engine {

namespace {

// A file that cannot be opened gives an empty string, which the parsers read as a table without
// routes.
std::string readFile(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

bool NetworkProbe::hasDefaultRouteV4(const std::string& routeTable) {
    // Columns: Iface Destination Gateway Flags ... Mask ...; the header line is skipped.
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask))
            continue;
        if (iface == "lo") continue;
        unsigned long f = std::stoul(flags, nullptr, 16);
        bool up = f & 0x1; // RTF_UP
        if (up && destination == "00000000" && mask == "00000000") return true;
    }
    return false;
}

bool NetworkProbe::hasDefaultRouteV6(const std::string& routeTable) {
    // Columns: destination prefix-length source source-length next-hop metric refcnt use flags iface.
    std::istringstream lines(routeTable);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refcnt, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refcnt >>
              use >> flags >> iface))
            continue;
        if (iface == "lo") continue;
        unsigned long f = std::stoul(flags, nullptr, 16);
        bool up = f & 0x1;
        // Unlike the IPv4 test this one also wants a gateway: a ::/0 entry whose next hop is all
        // zeros does not count.
        if (up && prefix == "00" && destination == std::string(32, '0') && nextHop != std::string(32, '0'))
            return true;
    }
    return false;
}

NetworkProbe NetworkProbe::run() {
    NetworkProbe probe;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* it = list; it; it = it->ifa_next) {
            // An entry may carry no address at all, so this test must come before the family is
            // read.
            if (!it->ifa_addr) continue;
            int family = it->ifa_addr->sa_family;
            if (family != AF_INET && family != AF_INET6) continue;
            unsigned flags = it->ifa_flags;
            if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
                probe.interfaceUp = true;
        }
        freeifaddrs(list);
    }
    probe.defaultRoute =
        hasDefaultRouteV4(readFile("/proc/net/route")) || hasDefaultRouteV6(readFile("/proc/net/ipv6_route"));
    return probe;
}

} // namespace engine
