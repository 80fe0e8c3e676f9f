// Feeds arbitrary bytes to the command line reader, one argument per line.

#include "engine/app/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    engine::CommandLine cl;
    std::string error;
    if (!engine::CommandLine::parse(args, cl, error) && error.empty()) __builtin_trap();
    return 0;
}
