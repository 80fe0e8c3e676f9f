#pragma once

#include <string>

namespace engine {

// One sound that was asked to play, as the silent backend keeps it for tests
// and headless runs.
struct PlayRecord {
    std::string clip;   // the clip's content path
    std::string source; // path of the object whose source played it, empty when none
    bool oneShot = false;
    bool loop = false;
    bool mute = false;
    float volume = 1;    // the source's volume (times the one-shot's scale), before the listener volume
    float pitch = 1;     // playback speed when it began
    bool music = false;  // heard at the music volume
    bool speech = false; // a spoken line: the music is lowered under it
    double time = 0;     // real seconds since start when it began
};

} // namespace engine
