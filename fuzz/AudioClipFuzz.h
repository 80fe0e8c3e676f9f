#pragma once

// Feeds arbitrary bytes to the audio clip reader as a file of the given name (its ending
// picks the decoder); a clip it accepts must hold whole frames, and one it refuses says why.

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

inline int loadAudioClip(const char* fileName, const uint8_t* data, size_t size) {
    auto file = scratch().write(fileName, data, size);
    std::string error;
    auto clip = engine::AudioClip::loadFile(file, error);
    if (!clip) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (clip->channels() <= 0 || clip->sampleRate() <= 0 ||
        clip->samples().size() % static_cast<size_t>(clip->channels()) != 0)
        __builtin_trap();
    return 0;
}

} // namespace fuzz
