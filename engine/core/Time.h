#pragma once

namespace engine {

// Frame and game time as components see it. Game time is scaled by timeScale;
// unscaled time follows the real frame durations.
struct Time {
    float deltaTime = 0;          // game seconds of this frame (the fixed step inside a physics step)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    float timeScale = 1;          // 1 normal speed, 0 stops game time
    bool paused = false;          // held still (pause menu, full-screen ad): no game time passes
    double time = 0;              // game seconds since start
    double unscaledTime = 0;      // real seconds since start
    float fixedDeltaTime = 0.02f; // length of one physics step in game seconds
    float maximumDeltaTime = 1.0f / 3.0f;
    long frameCount = 0;
    int targetFrameRate = -1; // -1: as fast as the platform presents
    bool inFixedStep = false;
};

} // namespace engine
