/*
 * Checks the analytics client against a local HTTP server, comparing the requests it receives with
 * the exact query text expected. The fixture points the static settings at that server, and each
 * test creates its client afterwards. Sending runs alongside the game, so a test logs screens and
 * then keeps stepping the world until the hits have arrived or a limit is reached. The second test
 * covers the settings taken when the store flag is on, and the rule that one client exists at a
 * time.
 */
#include "game/frontend/GoogleAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/frontend/ads/AddIds.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace game {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    // The size set here comes back as `sr=1280x720` in the expected request, and the property ID
    // as `tid`.
    AnalyticsTest() {
        engine.set(engine::KeyValueStore::inMemory(engine.log()));
        AddIds::propertyID = "UA-123456789-1";
        AddIds::AnalyticsEndpoint = collector.endpoint();
        engine.get<engine::Device>().setScreenSize(1280, 720);
    }
    ~AnalyticsTest() override { AddIds::AnalyticsEndpoint.clear(); }

    // Returns null when the new object did not survive its first frame. The Ref notices that the
    // object was destroyed, whereas the raw `client` pointer would dangle, so the Ref is what gets
    // tested.
    GoogleAnalytics* makeClient() {
        engine::Ref<engine::GameObject> o = world.createObject("Analytics");
        auto* client = o->addComponent<GoogleAnalytics>();
        world.step(1.0f / 60.0f);
        return o ? client : nullptr;
    }
    // Gives up after 500 rounds of 2 ms, at least one second, and then reports whether `n` hits
    // are there. A false result fails the test instead of hanging it.
    bool waitForHits(size_t n) {
        for (int i = 0; i < 500 && collector.hits().size() < n; ++i) {
            world.step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return collector.hits().size() >= n;
    }

    test_support::LocalHttpServer collector;
    engine::Engine engine;
    engine::World& world = engine.world();
};

TEST_F(AnalyticsTest, AScreenViewCarriesTheParametersInProtocolOrder) {
    GoogleAnalytics* client = makeClient();
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(engine.log().contains("AndroidAnalytics"));
    client->LogScreen("RU");
    client->LogScreen("Level 2 & more");
    ASSERT_TRUE(waitForHits(2));
    auto hits = collector.hits();
    // Both are sent at once; they may arrive in either order.
    if (hits[0].get_param_value("cd") != "RU") std::swap(hits[0], hits[1]);
    std::string cid = engine.get<engine::Device>().uniqueIdentifier();
    // The raw target is compared, so a change in the order or escaping of the parameters fails
    // here even if the parsed values stay the same.
    EXPECT_EQ(hits[0].target,
              "/collect?v=1&ul=en-us&t=appview&sr=1280x720&an=1&a=448166238&tid=UA-123456789-1&aid=1&cid=" +
                  cid + "&_u=.sB&av=Android&_v=ma1b3&cd=RU&qt=2500&z=185");
    EXPECT_EQ(hits[1].get_param_value("cd"), "Level 2 & more") << "escaped on the way, intact on arrival";
    EXPECT_EQ(hits[1].get_param_value("qt"), "2500");
    // Both searches return a position. For a query with an `ec` field, equal positions mean that
    // the first such field starts the full escaped text, with the space as %20 and the ampersand
    // as %26.
    EXPECT_EQ(client->eventQuery("a b", "c&d").find("&ec=a%20b&ea=c%26d&qt=2500"),
              client->eventQuery("a b", "c&d").find("&ec="));
}

TEST_F(AnalyticsTest, TheAlternativeStoreBuildAndASecondClient) {
    // The flag has to be stored before the client is created, since the expectations below look at
    // what the client took over by the end of its first frame.
    engine.find<engine::KeyValueStore>()->setInt(Keys::AmazonAds, 1);
    AddIds::AmazonPropertyID = "";
    GoogleAnalytics* first = makeClient();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->appVersion, "Amazon");
    EXPECT_EQ(first->propertyID, "");
    EXPECT_TRUE(engine.log().contains("AmazonAnalytics"));
    EXPECT_EQ(makeClient(), nullptr) << "a second client removes itself";
    EXPECT_EQ(GoogleAnalytics::instance.get(), first);
}

} // namespace
} // namespace game
