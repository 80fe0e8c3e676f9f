// Feeds arbitrary bytes to the audio clip reader as a .wav file; a clip it
// accepts must hold whole frames.

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = fuzz::scratch().write("sound.wav", data, size);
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
