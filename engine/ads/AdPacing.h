#pragma once

namespace engine {

// How often interstitials may interrupt play. A request (the game asks for one at the
// end of a level) is let through only once `everyRequests` requests have come since
// the last interstitial shown (this one counted) and at least `minSeconds` real
// seconds have passed since it; the others are held back. The first one of a session
// waits for the requests only. The defaults let every request through.
struct AdPacing {
    int everyRequests = 1;
    float minSeconds = 0;

    // Counts a request made at real time `now`; true when it may show.
    bool request(double now);
    // Forgets the interstitials shown (a new session).
    void reset();

private:
    int requestsSinceShown_ = 0;
    double lastShown_ = 0;
    bool shownOnce_ = false;
};

} // namespace engine
