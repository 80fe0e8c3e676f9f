/*
 * Exercises the main menu: its outgoing links, the rating flag it stores, its change to another
 * scene, and how it copes with failing ads and analytics. Each test gets its own engine, a store
 * in a temporary directory and a menu component, and calls the menu's methods directly instead of
 * going through buttons. Results are read from the places the menu writes to: the store, the
 * device's list of opened addresses, the log and the toast. Where a result arrives later, the test
 * steps the world until it is due.
 */
#include "game/frontend/MainMenu.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/core/Keys.h"
#include "game/frontend/AddsCalling.h"
#include "game/toolkit/Toast.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>

#include <thread>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

using namespace engine;
using namespace game;

namespace {

struct MainMenuTest : ::testing::Test {
    // The random seed and the test name together form the directory name, so tests of one run do
    // not share a store. GoogleTest's seed can be the same in two runs, which is why SetUp also
    // clears the directory first.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("mainmenu-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Engine engine;
    KeyValueStore* store = nullptr;
    MainMenu* menu = nullptr;

    // The store is registered before the menu is created, so the menu can find it from its first
    // moment. `store` and `menu` are plain pointers to objects the engine holds, and are valid
    // only as long as `engine` is.
    void SetUp() override {
        engine.log().setEcho(false);
        std::filesystem::remove_all(dir);
        store = &engine.set(KeyValueStore::open(dir / "progress.db", engine.log()));
        menu = engine.world().createObject("Menu")->addComponent<MainMenu>();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(MainMenuTest, StartLogsTheScreenName) {
    engine.world().step(1.0f / 60);
    EXPECT_TRUE(engine.log().contains("MainMenu"));
}

TEST_F(MainMenuTest, RateUsStoresTheFlagEvenWhenThePageCannotBeOpened) {
    // Text that is no address makes the opening fail, which separates the two effects: the flag is
    // written, yet the list of opened addresses stays empty.
    menu->Rate = "not an address";
    menu->RateUs();
    EXPECT_EQ(1, store->getInt(Keys::RateUs));
    EXPECT_TRUE(engine.get<Device>().openedAddresses().empty());
}

TEST_F(MainMenuTest, LinksOpenOnlyWebAndStoreAddresses) {
    struct Case {
        const char* address;
        bool opens;
    };
    // What decides is the form of the address. Another scheme, a space or an empty text is
    // refused, while `$(reboot)` passes because those characters are accepted as part of a web
    // address.
    for (Case c : {Case{"https://example.org/app", true}, Case{"market://details?id=x", true},
                   Case{"file:///etc/passwd", false}, Case{"https://example.org/a b", false},
                   Case{"https://example.org/$(reboot)", true}, Case{"; rm -rf /", false}, Case{"", false}}) {
        EXPECT_EQ(c.opens, Device::isOpenableAddress(c.address)) << c.address;
    }
    menu->More = "https://example.org/more";
    menu->MoreGames();
    // The checks in the loop judge addresses without opening them, so the single entry must come
    // from MoreGames.
    ASSERT_EQ(1u, engine.get<Device>().openedAddresses().size());
    EXPECT_EQ("https://example.org/more", engine.get<Device>().openedAddresses()[0]);
}

TEST_F(MainMenuTest, SceneLoadReplacesTheMenuScene) {
    bool built = false;
    // The scene builder hands its objects over through `roots` and returns true for success. It
    // captures `built` by reference, which works because the flag lives until the end of the test.
    engine.world().scenes().addScene("LevelSelection",
                                     [&](World& w, std::vector<GameObject*>& roots, std::string&) {
                                         built = true;
                                         roots.push_back(w.createDetached("Levels Screen"));
                                         return true;
                                     });
    GameObject* loading = engine.world().createObject("Loading");
    loading->setActive(false);
    menu->Loading = Ref<GameObject>(loading);
    // The scene was registered as "LevelSelection", so this also checks that the lookup ignores
    // case.
    menu->SceneLoad("levelselection");
    EXPECT_TRUE(loading->activeSelf());
    // The loading object shows at once, but the scene change needs frames to happen. Afterwards
    // the old menu object must be gone, so `menu` may no longer be used from here on.
    for (int i = 0; i < 5; ++i)
        engine.world().step(1.0f / 60);
    EXPECT_TRUE(built);
    EXPECT_NE(nullptr, engine.world().find("Levels Screen"));
    EXPECT_EQ(nullptr, engine.world().find("Menu"));
}

// The links tell the player what became of them in the menu's toast: the
// opener program is replaced by a stand-in on PATH that succeeds or fails.
TEST_F(MainMenuTest, LinksShowWhetherTheyOpened) {
    GameObject* toastObject = engine.world().createObject("Toast");
    auto* toast = toastObject->addComponent<Toast>();
    toast->Label = toastObject->addComponent<Text>();
    toast->Seconds = 2;
    toastObject->setActive(false);
    menu->LinkToast = toast;
    Device& device = engine.get<Device>();

    test_support::TempDir bin("opener");
    // Writes a shell script whose whole work is to end with the given code: 0 stands for a browser
    // that took the address, anything else for a failure. The mode 0755 makes it executable,
    // without which it could not be started.
    auto opener = [&](int exitCode) {
        auto file = bin.write("xdg-open", "#!/bin/sh\nexit " + std::to_string(exitCode) + "\n");
        chmod(file.c_str(), 0755);
    };
    struct Case {
        const char* name;
        std::function<void()> press;
        // An empty value means that no script is written. Together with `noOpener` it gives three
        // situations: launching off, launching with a script, and launching with no program to
        // find.
        std::optional<int> openerExit; // none: launching off, as in headless runs
        bool noOpener;
        const char* shown;
        bool fails;
    };
    const Case cases[] = {
        {"rate, noted headless", [&] { menu->RateUs(); }, std::nullopt, false,
         "Opening the rating page in your browser...", false},
        {"rate, a browser takes it", [&] { menu->RateUs(); }, 0, false,
         "Opening the rating page in your browser...", false},
        {"rate, no browser", [&] { menu->RateUs(); }, 3, false,
         "Could not open the rating page: no web browser is available", true},
        {"more games, no opener at all", [&] { menu->MoreGames(); }, std::nullopt, true,
         "Could not open more games: no web browser is available", true},
        {"privacy, no browser", [&] { menu->PrivacyPolicy(); }, 4, false,
         "Could not open the privacy policy: no web browser is available", true},
        {"privacy, not a web address",
         [&] {
             // This clears the policy address for good, so the case has to stay after the other
             // privacy case.
             menu->Policy = "";
             menu->PrivacyPolicy();
         },
         std::nullopt, false, "Could not open the privacy policy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script of the previous case must go first, or the case without an opener would still
        // find one.
        std::filesystem::remove(bin / "xdg-open");
        if (c.openerExit) opener(*c.openerExit);
        // PATH is narrowed to the temporary directory, so an xdg-open installed on the machine
        // cannot be picked up. The old value returns at the end of each round.
        test_support::ScopedEnv path("PATH", bin.path().c_str());
        device.setLaunchAddresses(c.openerExit.has_value() || c.noOpener);
        size_t failuresBefore = device.failedOpens();
        c.press();
        // The opener runs detached: play frames until it has ended.
        for (int i = 0; i < 400 && device.runningOpeners() > 0; ++i) {
            engine.world().step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One more frame lets the outcome reach the toast, also in the cases where no opener ran
        // and the loop above was skipped.
        engine.world().step(1.0f / 60);
        // The counter runs on across the cases, so each one is compared with the value just before
        // its own press.
        EXPECT_EQ(c.fails ? failuresBefore + 1 : failuresBefore, device.failedOpens());
        EXPECT_TRUE(toastObject->activeSelf());
        EXPECT_EQ(c.shown, toast->Label->text);
    }
    EXPECT_EQ(1, store->getInt(Keys::RateUs));

    // The message goes away on its own, counted from the latest one.
    device.setLaunchAddresses(false);
    // With the toast at 2 s, 90 frames are 1.5 s. After the second press another 1.5 s pass: 3 s
    // since the earlier message, but 1.5 s since the latest, so it is still up. The last 40 frames
    // bring that to about 2.17 s, and it is gone.
    for (int i = 0; i < 90; ++i)
        engine.world().step(1.0f / 60);
    menu->MoreGames();
    for (int i = 0; i < 90; ++i)
        engine.world().step(1.0f / 60);
    EXPECT_TRUE(toastObject->activeSelf());
    for (int i = 0; i < 40; ++i)
        engine.world().step(1.0f / 60);
    EXPECT_FALSE(toastObject->activeSelf());
}

TEST_F(MainMenuTest, AdAndAnalyticsFailuresOfAnyKindAreCaught) {
    auto& failures = engine.get<AddsCalling::FailureInjection>();
    failures.failInterstitial = true;
    // The sink throws while the log hands it one of these two lines, which turns a plain analytics
    // call into a failing one. The number 42 is not a std::exception, so a handler for that type
    // alone would let it through.
    int sink = engine.log().addSink([](const LogLine& line) {
        if (line.text == "unwritable std") throw std::runtime_error("disk full");
        if (line.text == "unwritable other") throw 42;
    });
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* written;
    };
    const Case cases[] = {
        {"ad, std::exception",
         [&] {
             failures.foreignFailure = false;
             menu->Adds();
         },
         "Ads Error"},
        {"ad, something else",
         [&] {
             failures.foreignFailure = true;
             menu->Adds();
         },
         "Ads Error"},
        {"analytics, std::exception", [&] { menu->GoogleAnalytic("unwritable std"); }, "Analytic Error"},
        {"analytics, something else", [&] { menu->GoogleAnalytic("unwritable other"); }, "Analytic Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first ensures that the last line read below was written by this call and not by
        // the case before.
        engine.log().clear();
        EXPECT_NO_THROW(c.call());
        ASSERT_FALSE(engine.log().lines().empty());
        EXPECT_EQ(c.written, engine.log().lines().back().text);
    }
    engine.log().removeSink(sink);
}

} // namespace
