#include "engine/device/Device.h"

#include "engine/core/Engine.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;

// An opener on PATH that records its argument, then behaves as the test asks.
class DeviceTest : public ::testing::Test {
protected:
    DeviceTest() : path_("PATH", (dir.path().string() + ":/usr/bin:/bin").c_str()) {
        engine.log().setEcho(false);
        device.setLaunchAddresses(true);
    }
    void opener(const std::string& behaviour) {
        fs::path file =
            dir.write("xdg-open", "#!/bin/sh\necho \"$1\" > \"" + (dir.path() / "opened").string() + "\"\n" +
                                      behaviour + "\n");
        fs::permissions(file, fs::perms::owner_all);
    }
    // Reaps until no opener is left, for at most ten seconds.
    bool reapAll() {
        for (int i = 0; i < 1000 && device.runningOpeners() > 0; ++i) {
            device.reapOpeners();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return device.runningOpeners() == 0;
    }
    std::string opened() const {
        std::ifstream in(dir.path() / "opened");
        std::string line;
        std::getline(in, line);
        return line;
    }

    test_support::TempDir dir;
    test_support::ScopedEnv path_;
    Engine engine;
    Device device{engine};
};

TEST_F(DeviceTest, AnOpenerThatKeepsRunningDoesNotHoldTheGame) {
    // The opener runs until the game goes on after openAddress; had it been waited for, it would
    // have given up after ten seconds and exited with 7 instead.
    const std::string go = (dir.path() / "go").string();
    opener("for i in $(seq 1000); do [ -e \"" + go + "\" ] && exit 0; sleep 0.01; done; exit 7");
    EXPECT_TRUE(device.openAddress("https://example.org/a?b=c&d"));
    EXPECT_EQ(device.runningOpeners(), 1u);
    device.reapOpeners();
    EXPECT_EQ(device.runningOpeners(), 1u) << "still running, and not waited for";
    std::ofstream(dir.path() / "go") << "";
    ASSERT_TRUE(reapAll());
    EXPECT_TRUE(engine.log().lines().empty()) << engine.log().lines().front().text;
    // One argument, exactly as given: no shell saw the '&'.
    EXPECT_EQ(opened(), "https://example.org/a?b=c&d");
}

TEST_F(DeviceTest, FinishedOpenersAreReapedAndAFailureIsLogged) {
    struct Case {
        const char* behaviour;
        const char* logged; // empty: nothing logged
    };
    const Case cases[] = {
        {"exit 0", ""},
        {"exit 3", "could not open the store page (xdg-open exited with 3)"},
        {"kill -9 $$", "could not open the store page (xdg-open ended by signal 9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        engine.log().clear();
        opener(c.behaviour);
        ASSERT_TRUE(device.openAddress("https://example.org", "the store page"));
        ASSERT_TRUE(reapAll());
        if (*c.logged)
            EXPECT_TRUE(engine.log().contains(c.logged));
        else
            EXPECT_TRUE(engine.log().lines().empty()) << engine.log().lines().front().text;
    }
}

TEST_F(DeviceTest, OnlyPlainWebAndStoreAddressesAreHandedOn) {
    opener("exit 0");
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "-x", ""}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(device.openAddress(address));
    }
    EXPECT_EQ(device.runningOpeners(), 0u);
    EXPECT_TRUE(device.openAddress("market://details?id=x"));
    EXPECT_TRUE(reapAll());
}

// The address may carry the app's store identifier: whatever becomes of
// the opening, the log names the kind of page and never the address.
TEST_F(DeviceTest, TheLogNamesTheKindOfPageNeverTheAddress) {
    const std::string secret = "com.example.secretid";
    struct Case {
        const char* name;
        bool launch;
        std::string address;
        const char* behaviour; // of the opener
        const char* logged;
    };
    const Case cases[] = {
        {"not launched", false, "market://details?id=" + secret, "exit 0", "open address: the rating page"},
        {"refused", true, "file:///" + secret, "exit 0",
         "not opening the rating page: only web and store addresses are opened"},
        {"opener failed", true, "https://store.example/" + secret, "exit 4",
         "could not open the rating page (xdg-open exited with 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.log().clear();
        device.setLaunchAddresses(c.launch);
        opener(c.behaviour);
        device.openAddress(c.address, "the rating page");
        ASSERT_TRUE(reapAll());
        EXPECT_TRUE(engine.log().contains(c.logged));
        for (const auto& line : engine.log().lines())
            EXPECT_EQ(std::string::npos, line.text.find(secret)) << line.text;
    }
}

} // namespace
} // namespace engine
