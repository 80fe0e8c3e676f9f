#pragma once

namespace engine {
class Engine;
}

namespace game {

// The one entry point through which the game asks for advertisements. The ad
// networks are reached from here; until they are wired in, a request is only
// written to the log.
class AddsCalling {
public:
    // Interstitial request.
    static void Show_Ads();
    // Rewarded video request.
    static void Show_Rewarded_Ads();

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
};

} // namespace game
