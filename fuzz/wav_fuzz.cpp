// Feeds arbitrary bytes to the audio clip reader as a .wav file.

#include "fuzz/AudioClipFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::loadAudioClip("sound.wav", data, size);
}
