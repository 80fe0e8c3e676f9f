#pragma once

namespace engine {
class Engine;
}

namespace game {

// The one entry point through which the game asks for advertisements and store
// pages. Which network serves a request follows the ad switches of the store and a
// fixed fallback order, down to the in-house full-screen image. A wrapper that a
// chain needs and the scene lacks throws engine::MissingReference; callers catch
// every failure and write their fixed line.
class AddsCalling {
public:
    static void Show_Ads();
    static void Show_Rewarded_Ads();
    static void Amazon_Show_Ads();
    static void Amazon_Show_Rewarded_Ads();
    static void Top_Banner();
    static void Pannels_Banner();
    static void ShowIronLovinBanner();
    static void hidebanners();
    static void Remove_Banner();
    static void Show_Rating();
    static void More_Games();

    // Makes the requests of one engine fail, so that the callers' handling of
    // a failing ad request can be exercised. Install with engine.set or get.
    struct FailureInjection {
        explicit FailureInjection(engine::Engine&) {}
        bool failInterstitial = false;
        bool failRewarded = false;
        // A failing request throws a value that is no std::exception, as code
        // outside the game may.
        bool foreignFailure = false;
    };

    // The store page of the app: the alternative store's app link or the main
    // store's web address, followed by the app's identifier.
    static constexpr const char* MainStorePage = "https://play.example.org/store/apps/details?id=";
    static constexpr const char* AlternativeStorePage = "market://details?id=";
};

} // namespace game
