// Feeds arbitrary bytes to the progress store as its file: the store opens it (or
// sets it aside), serves its values, takes a change and is opened again.

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = fuzz::scratch().write("progress.db", data, size);
    engine::Log log;
    log.setEcho(false);
    {
        auto store = engine::KeyValueStore::open(file, log);
        if (!store) __builtin_trap();
        for (const auto& key : store->keys())
            (void)store->getInt(key);
        store->setInt("Cash", 7);
        store->commit();
    }
    auto again = engine::KeyValueStore::open(file, log);
    if (!again) __builtin_trap();
    return 0;
}
