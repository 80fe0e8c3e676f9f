// Feeds arbitrary bytes to the audio clip reader as a .ogg file.

#include "fuzz/AudioClipFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::loadAudioClip("sound.ogg", data, size);
}
