// Cost of the progress store on a real file: writes (each one a commit), cached reads and save().
// Writes and saves wait on the file system, so they are timed by the wall clock.

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A store in a fresh temporary directory, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        // mkdtemp() replaces the six X characters in place, so the pattern must be a writable
        // string and is the directory's real name only after the call.
        std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        log_.setEcho(false);
        store_ = engine::KeyValueStore::open(dir_ / "progress.db", log_);
    }
    ~BenchStore() {
        // The store is let go before its directory is deleted, so the database file is not removed
        // under an open store.
        store_.reset();
        // With an error code, remove_all() reports a file system failure through `ec` instead of
        // throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A copy would share the directory, and the first destructor to run would delete it for both.
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    engine::KeyValueStore& store() { return *store_; }

private:
    fs::path dir_;
    // Declared before store_ because members are built in this order and destroyed in reverse: the
    // log given to open() outlives the store.
    engine::Log log_;
    std::unique_ptr<engine::KeyValueStore> store_;
};

// Builds the key strings ahead of the timed loops, so those measure the store and not string
// concatenation.
std::vector<std::string> levelKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back("LevelStatus" + std::to_string(i));
    return keys;
}

void BM_SetIntOneKey(benchmark::State& state) {
    BenchStore bench;
    int32_t value = 0;
    // The value grows with each write, so no write repeats what the key already holds.
    for (auto _ : state)
        bench.store().setInt("Cash", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntOneKey)->UseRealTime();

void BM_SetIntManyKeys(benchmark::State& state) {
    BenchStore bench;
    const auto keys = levelKeys(static_cast<int>(state.range(0)));
    size_t next = 0;
    int32_t value = 0;
    for (auto _ : state) {
        bench.store().setInt(keys[next], ++value);
        // Steps through the keys in a circle without a division: with 100 keys, index 99 is
        // followed by 0.
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntManyKeys)->Arg(100)->Arg(10000)->UseRealTime();

void BM_GetIntCached(benchmark::State& state) {
    BenchStore bench;
    const auto keys = levelKeys(static_cast<int>(state.range(0)));
    // Every key is written once before timing starts, so each timed read asks for a key that
    // exists.
    for (size_t i = 0; i < keys.size(); ++i)
        bench.store().setInt(keys[i], static_cast<int32_t>(i));
    size_t next = 0;
    for (auto _ : state) {
        // Keeps the compiler from dropping a read whose result is otherwise unused.
        benchmark::DoNotOptimize(bench.store().getInt(keys[next]));
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntCached)->Arg(100)->Arg(10000);

// save() after `range(0)` writes: what choosing a level costs (the game saves then).
void BM_SaveAfterWrites(benchmark::State& state) {
    BenchStore bench;
    int32_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The writes are made with the timer paused, so only save() is measured. The keys repeat
        // after 50: an argument of 100 writes LevelStatus0 to LevelStatus49 twice each, an
        // argument of 1 writes LevelStatus0 alone.
        for (int64_t i = 0; i < state.range(0); ++i)
            bench.store().setInt("LevelStatus" + std::to_string(i % 50), ++value);
        state.ResumeTiming();
        bench.store().save();
    }
}
BENCHMARK(BM_SaveAfterWrites)->Arg(1)->Arg(100)->UseRealTime();

void BM_SaveNothingPending(benchmark::State& state) {
    BenchStore bench;
    // One write and one save up front leave a store that has data but nothing new to save when the
    // loop begins.
    bench.store().setInt("Cash", 1);
    bench.store().save();
    for (auto _ : state)
        bench.store().save();
}
BENCHMARK(BM_SaveNothingPending);

} // namespace
