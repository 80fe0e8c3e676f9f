#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

// Reports screen views and events to the analytics service as Measurement Protocol
// version 1 hits: one GET of "/collect" at the configured endpoint, sent in the
// background and never waited for. One live client, kept across scene loads; a
// second one removes its own object at once.
class GoogleAnalytics : public engine::Component {
public:
    static inline engine::Ref<GoogleAnalytics> instance;

    std::string propertyID;
    std::string bundleID;
    std::string appName;
    std::string appVersion;
    std::string screenRes;
    std::string clientID;

    void awake() override;
    void start() override;
    // One screen hit for every scene the player enters, and in the gameplay scene for every level
    // played ("Level 3 Lights Out").
    void update() override;
    void onDestroy() override;

    void LogScreen(std::string title);
    void LogEvent(std::string titleCat, std::string titleAction);

    // The query string of a hit: the screen view's (with `cd`) or the event's (with
    // `ec` and `ea`), parameters in protocol order.
    std::string screenQuery(const std::string& title) const;
    std::string eventQuery(const std::string& category, const std::string& action) const;

    static void registerType(engine::TypeRegistry& registry);

private:
    std::string query(const char* hitType, const std::string& tail) const;
    void send(const std::string& query);
    bool warnedNoEndpoint_ = false;
    std::string lastScene_;
    int32_t lastLevel_ = -1;
};

} // namespace game
