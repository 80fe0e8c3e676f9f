#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace game {

// The per-build identifiers of the ad networks and the analytics service. They are
// settings, read from content/settings/ad_ids.json, and never written to the log.
struct AddIds {
    static inline std::string AdmobBannerId;
    static inline std::string AdmobInterstitialId;
    static inline std::string VideoGameId; // the video network's game identifier
    static inline std::string FBBanner;
    static inline std::string FBInit;
    static inline std::string FBNative;
    static inline std::string FBRewarded;
    static inline std::string propertyID;
    static inline std::string Appkey;
    static inline std::string MoreGamesURL;
    static inline std::string AppID;
    static inline std::string InterstitialZoneID;
    static inline std::string AmazonPropertyID;
    static inline std::string IncentiveSdkKey; // the incentive network's SDK key
    // Where analytics hits are sent ("/collect" is appended); http or https.
    static inline std::string AnalyticsEndpoint;

    // Reads the settings file; the values change only when every one is valid.
    // Problems are "file: $.Field: reason" and never quote a value.
    static bool load(const std::filesystem::path& file, std::vector<std::string>& problems);
    // `apply` false only checks: nothing changes either way.
    static bool parse(const std::string& text, const std::string& sourceName,
                      std::vector<std::string>& problems, bool apply = true);
    // Checks `contentDir`/settings/ad_ids.json, when there is one, changing nothing; each
    // problem is "settings/ad_ids.json: $.Field: reason".
    static void checkContent(const std::filesystem::path& contentDir, std::vector<std::string>& problems);
    // Reads content/settings/ad_ids.json once per engine; later calls do nothing.
    static void ensureLoaded();
};

} // namespace game
