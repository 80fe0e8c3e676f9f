// Feeds arbitrary bytes to the rich text reader: every run it finds and the plain
// text must stay inside the input.

#include "engine/render/RichText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t total = 0;
    for (const auto& run : engine::RichText::parse(text))
        total += run.text.size();
    if (total > size) __builtin_trap();
    if (engine::RichText::strip(text).size() > size) __builtin_trap();
    return 0;
}
