// Feeds arbitrary bytes to the avatar reader as a file.

#include "engine/animation/Avatar.h"
#include "fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = fuzz::scratch().write("fuzz.avatar.json", data, size);
    std::string error;
    if (!engine::Avatar::loadFile(file, error) && error.empty()) __builtin_trap();
    return 0;
}
