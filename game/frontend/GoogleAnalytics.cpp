/*
 * Turns scene and level changes into analytics hits and sends them. At awake a component either
 * becomes the one live client or removes itself; start then fills in the identity fields that
 * every hit carries. Each frame update compares the active scene and level with the last reported
 * pair and logs a difference. LogScreen and LogEvent build their query strings through the shared
 * query method and pass them to send, which adds the endpoint.
 */
#include "game/frontend/GoogleAnalytics.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/net/HttpClient.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/ads/AddIds.h"

namespace game {

void GoogleAnalytics::registerType(engine::TypeRegistry& r) {
    r.add<GoogleAnalytics>("GoogleAnalytics")
        .field("propertyID", &GoogleAnalytics::propertyID)
        .field("bundleID", &GoogleAnalytics::bundleID)
        .field("appName", &GoogleAnalytics::appName)
        .field("appVersion", &GoogleAnalytics::appVersion)
        .field("screenRes", &GoogleAnalytics::screenRes)
        .field("clientID", &GoogleAnalytics::clientID)
        .op<std::string>("LogScreen", &GoogleAnalytics::LogScreen);
}

void GoogleAnalytics::awake() {
    if (instance && instance.get() != this) {
        // Switched off at once (it never starts) and removed at the end of the frame.
        gameObject().setActive(false);
        world().destroy(&gameObject());
        return;
    }
    world().keepAcrossLoads(&gameObject());
    instance = this;
}

void GoogleAnalytics::onDestroy() {
    // A duplicate removed by awake is destroyed too, and must not clear the reference to the
    // client that stays.
    if (instance.get() == this) instance.reset();
}

void GoogleAnalytics::start() {
    AddIds::ensureLoaded();
    bundleID = "1";
    appName = "1";
    int32_t amazon = Util::Store().getInt(Keys::AmazonAds);
    // For a value other than 0 or 1, propertyID and appVersion stay as the scene set them.
    if (amazon == 0) {
        propertyID = AddIds::propertyID;
        appVersion = "Android";
        log().info("AndroidAnalytics");
    }
    if (amazon == 1) {
        propertyID = AddIds::AmazonPropertyID;
        appVersion = "Amazon";
        log().info("AmazonAnalytics");
    }
    auto& device = engine().get<engine::Device>();
    screenRes = std::to_string(device.screenWidth()) + "x" + std::to_string(device.screenHeight());
    clientID = device.uniqueIdentifier();
}

std::string GoogleAnalytics::query(const char* hitType, const std::string& tail) const {
    using engine::HttpClient;
    // The names and titles are escaped because a space or "&" in them would break up the
    // parameters. The tail holds what differs between hit types.
    return std::string("v=1&ul=en-us&t=") + hitType + "&sr=" + screenRes +
           "&an=" + HttpClient::escape(appName) + "&a=448166238&tid=" + propertyID + "&aid=" + bundleID +
           "&cid=" + HttpClient::escape(clientID) + "&_u=.sB&av=" + appVersion + "&_v=ma1b3" + tail +
           "&qt=2500&z=185";
}

std::string GoogleAnalytics::screenQuery(const std::string& title) const {
    return query("appview", "&cd=" + engine::HttpClient::escape(title));
}

std::string GoogleAnalytics::eventQuery(const std::string& category, const std::string& action) const {
    return query("event",
                 "&ec=" + engine::HttpClient::escape(category) + "&ea=" + engine::HttpClient::escape(action));
}

void GoogleAnalytics::LogScreen(std::string title) {
    log().info("Analytics screen: " + title);
    send(screenQuery(title));
}

void GoogleAnalytics::update() {
    const std::string& scene = world().scenes().activeScene().name;
    // The level played is the store's Activity while the gameplay scene holds its /Levels.
    engine::GameObject* levels = nullptr;
    int32_t level = -1;
    if (scene == "GamePlay") {
        level = Util::Store().getInt(Keys::Activity);
        // This runs every frame, so an unchanged pair has to end here. A new level alone is enough
        // to go on, and the scene's hit is then sent again before the level's.
        if (scene == lastScene_ && level == lastLevel_) return;
        levels = world().find("/Levels");
    } else if (scene == lastScene_) {
        return;
    }
    // Remembered before sending, so a hit that fails is not tried again on every frame.
    lastScene_ = scene;
    lastLevel_ = level;
    LogScreen(scene);
    // Activity counts from 0: with 2 stored and a third child named "Lights Out", the title is
    // "Level 3 Lights Out". An index outside the children sends the scene's hit alone. The sign is
    // tested first because a negative index cast to size_t would become huge.
    if (levels && level >= 0 && static_cast<size_t>(level) < levels->children().size())
        LogScreen("Level " + std::to_string(level + 1) + " " +
                  levels->children()[static_cast<size_t>(level)]->name());
}

void GoogleAnalytics::LogEvent(std::string titleCat, std::string titleAction) {
    send(eventQuery(titleCat, titleAction));
}

void GoogleAnalytics::send(const std::string& query) {
    std::string endpoint = AddIds::AnalyticsEndpoint;
    if (endpoint.empty()) {
        // Warns once per client, while the endpoint is read on each send, so one set later is
        // used.
        if (!warnedNoEndpoint_) log().warning("analytics: no collection endpoint is set; hits are not sent");
        warnedNoEndpoint_ = true;
        return;
    }
    // Avoids a double slash before "collect" when the endpoint ends in one.
    while (!endpoint.empty() && endpoint.back() == '/')
        endpoint.pop_back();
    // The reply is read and not used.
    engine().get<engine::HttpClient>().get(endpoint + "/collect?" + query);
}

} // namespace game
