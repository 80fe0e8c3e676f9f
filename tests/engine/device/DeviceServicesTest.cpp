/*
 * Checks device services on input the test controls. Routing tables are passed in as text in the
 * layout Linux uses, so no network is needed; identifiers are kept in temporary directories that
 * each stand for an install; reachability is forced through an override. Pause changes are
 * followed through a listener.
 */
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceIdentifier.h"
#include "engine/device/NetworkProbe.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

TEST(NetworkProbe, FindsADefaultRouteOffLoopback) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* name;
        std::string table;
        // The down row differs from the first only in its flags, 0002 for 0003, so the lowest bit
        // decides there. The loopback row has that bit and a zero destination, yet must not count.
        bool expected;
    } v4[] = {
        {"default via eth0", header + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", true},
        {"only a local net", header + "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         false},
        {"default route down", header + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
         false},
        {"default on loopback", header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
        {"empty", "", false},
        {"garbage", header + "eth0 zz\n", false},
    };
    for (const Case& c : v4)
        EXPECT_EQ(NetworkProbe::hasDefaultRouteV4(c.table), c.expected) << c.name;

    // An IPv6 address is written as 32 hex digits. Both rows below have an all-zero destination of
    // length 00, but the second is on lo and has no gateway.
    std::string zeros(32, '0');
    std::string gw = "fe800000000000000000000000000001";
    EXPECT_TRUE(NetworkProbe::hasDefaultRouteV6(zeros + " 00 " + zeros + " 00 " + gw +
                                                " 00000400 00000001 00000000 00000003 eth0\n"));
    EXPECT_FALSE(NetworkProbe::hasDefaultRouteV6(zeros + " 00 " + zeros + " 00 " + zeros +
                                                 " ffffffff 00000001 00000000 00200200 lo\n"));
}

TEST(DeviceIdentifier, IsStablePerInstallAndRepairedWhenBroken) {
    test_support::TempDir dir;
    std::string error;
    std::string first = loadOrCreateDeviceIdentifier(dir.path(), error);
    EXPECT_TRUE(isDeviceIdentifier(first));
    EXPECT_EQ(loadOrCreateDeviceIdentifier(dir.path(), error), first);
    EXPECT_TRUE(error.empty()) << error;

    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before the next load reads it.
    std::ofstream(dir / "device-id") << "not-an-id\n";
    std::string repaired = loadOrCreateDeviceIdentifier(dir.path(), error);
    EXPECT_TRUE(isDeviceIdentifier(repaired));
    EXPECT_NE(repaired, first);
    // The replacement must have been written back, or this load would make yet another one.
    EXPECT_EQ(loadOrCreateDeviceIdentifier(dir.path(), error), repaired);

    test_support::TempDir other;
    EXPECT_NE(loadOrCreateDeviceIdentifier(other.path(), error), repaired) << "another install, another id";
}

TEST(Device, OverrideDecidesReachabilityAndPauseIsToldOncePerChange) {
    Engine engine;
    Device& device = engine.get<Device>();
    device.setReachabilityOverride(false);
    EXPECT_FALSE(device.internetReachable());
    device.setReachabilityOverride(true);
    EXPECT_TRUE(device.internetReachable());

    std::vector<bool> told;
    int id = device.addPauseListener([&](bool p) { told.push_back(p); });
    device.setPaused(true);
    device.setPaused(true);
    device.setPaused(false);
    // Told holds true and false by now: the second true changed nothing, and the last one comes
    // after the removal. The listener refers to a local that is destroyed before the engine, so it
    // should not stay registered.
    device.removePauseListener(id);
    device.setPaused(true);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace engine
