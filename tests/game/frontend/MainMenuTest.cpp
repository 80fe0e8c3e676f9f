#include "game/frontend/MainMenu.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using namespace game;

namespace {

struct MainMenuTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("mainmenu-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Engine engine;
    KeyValueStore* store = nullptr;
    MainMenu* menu = nullptr;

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
    for (Case c : {Case{"https://example.org/app", true}, Case{"market://details?id=x", true},
                   Case{"file:///etc/passwd", false}, Case{"https://example.org/a b", false},
                   Case{"https://example.org/$(reboot)", true}, Case{"; rm -rf /", false}, Case{"", false}}) {
        EXPECT_EQ(c.opens, Device::isOpenableAddress(c.address)) << c.address;
    }
    menu->More = "https://example.org/more";
    menu->MoreGames();
    ASSERT_EQ(1u, engine.get<Device>().openedAddresses().size());
    EXPECT_EQ("https://example.org/more", engine.get<Device>().openedAddresses()[0]);
}

TEST_F(MainMenuTest, SceneLoadReplacesTheMenuScene) {
    bool built = false;
    engine.world().scenes().addScene("LevelSelection",
                                     [&](World& w, std::vector<GameObject*>& roots, std::string&) {
                                         built = true;
                                         roots.push_back(w.createDetached("Levels Screen"));
                                         return true;
                                     });
    GameObject* loading = engine.world().createObject("Loading");
    loading->setActive(false);
    menu->Loading = Ref<GameObject>(loading);
    menu->SceneLoad("levelselection");
    EXPECT_TRUE(loading->activeSelf());
    for (int i = 0; i < 5; ++i)
        engine.world().step(1.0f / 60);
    EXPECT_TRUE(built);
    EXPECT_NE(nullptr, engine.world().find("Levels Screen"));
    EXPECT_EQ(nullptr, engine.world().find("Menu"));
}

} // namespace
