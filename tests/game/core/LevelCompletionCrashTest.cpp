#include "engine/app/Launcher.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameTypes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace game {
namespace {

namespace fs = std::filesystem;

// The shipped game completes its first level: pick it, count the three toys in, wait for the result
// screen. Everything the game writes on the way goes through the store.
constexpr const char* kCompletionScript = R"(scene LevelSelection
wait 2 frames
tap "/Level Canvas/Levels/Level 1"
wait 10 frames
expect scene GamePlay
wait 2.5 s
call "/Levels/Tidy Up/Counter" TaskManager.CurrentProgress
call "/Levels/Tidy Up/Counter" TaskManager.CurrentProgress
call "/Levels/Tidy Up/Counter" TaskManager.CurrentProgress
wait 2 frames
wait 1.1 s
expect key Cash 100
expect key LevelStatus1 1
expect key UnlockedLevels 1
wait 2 frames
)";

// The same completion on the level-complete screen, then "Double coins (video)" watched to its end:
// the video's close pays the reward once more. The ad objects live in the splash scene.
constexpr const char* kDoubleCoinsScript = R"(scene Splash
wait 3 s
expect scene MainMenu
scene LevelSelection
wait 2 frames
tap "/Level Canvas/Levels/Level 1"
wait 10 frames
expect scene GamePlay
wait 2.5 s
call "/Levels/Tidy Up" Activity.ActivityComplete
wait 2 frames
expect active "/HUD/Level Complete"
expect key Cash 100
tap "/HUD/Level Complete/Panel/Double Coins Button"
expect active "/AdOverlay/FullScreen"
wait 340 frames
tap "/AdOverlay/FullScreen/Close"
expect key Cash 200
wait 2 frames
)";

// A file system for SQLite that counts the writes to every file of the database and kills the
// process with SIGKILL just before the write numbered `killAt` (0: never).
struct WriteCounter {
    long writes = 0;
    // Compared with the count after it is incremented, which starts at 1, so 0 can never match.
    long killAt = 0;
};

struct CountingFile {
    // Must stay the first member: SQLite hands back a pointer to this base, and the casts to
    // CountingFile rely on both having the same address.
    sqlite3_file base;
    WriteCounter* counter;
    sqlite3_file* real; // follows this struct in the same allocation
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<CountingFile*>(f)->real;
}

// The entries are positional and must follow the member order of sqlite3_io_methods. The leading 3
// is the interface version, which tells SQLite that the shared-memory and fetch members are filled
// in. Each call passes the inner file on, because the underlying methods expect their own struct
// and not the wrapper.
const sqlite3_io_methods kCountingMethods = {
    3,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xRead(real(f), b, n, o);
    },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        WriteCounter* counter = reinterpret_cast<CountingFile*>(f)->counter;
        // Counts before writing, so with killAt 3 two writes have reached the file system and the
        // third has not. SIGKILL cannot be caught, so no destructor or rollback code runs in the
        // child. The counter is shared by every file opened through this layer, so the numbering
        // runs across the database and its journal files together.
        if (++counter->writes == counter->killAt) raise(SIGKILL);
        return real(f)->pMethods->xWrite(real(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
        return real(f)->pMethods->xFetch(real(f), o, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
};

// Makes the counting file system the default one; call in the child only.
void installCountingVfs(WriteCounter& counter) {
    // Static because SQLite keeps the registered pointer instead of copying the struct.
    static sqlite3_vfs vfs;
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    // Starts from a copy of the default file system, so path, time and randomness functions carry
    // over and just the fields set below differ.
    vfs = *base;
    vfs.zName = "counting";
    // SQLite reads this pointer at each open, so the counter has to outlive all database use in
    // the process.
    vfs.pAppData = &counter;
    // SQLite allocates this many bytes per open file: room for the wrapper, then for the
    // underlying file object right behind it.
    vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + base->szOsFile;
    vfs.xOpen = [](sqlite3_vfs* self, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        // Looked up by name because the default is now this very layer; asking for the default
        // here would make xOpen call itself without end.
        sqlite3_vfs* under = sqlite3_vfs_find("unix");
        auto* counting = reinterpret_cast<CountingFile*>(file);
        counting->counter = static_cast<WriteCounter*>(self->pAppData);
        counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
        int rc = under->xOpen(under, name, counting->real, flags, outFlags);
        // SQLite calls xClose after a failed open if pMethods is set, so the wrapper has methods
        // exactly when the inner file has them.
        file->pMethods = counting->real->pMethods ? &kCountingMethods : nullptr;
        return rc;
    };
    // The 1 makes this the default, so a database opened later without naming a file system goes
    // through it. It has to run before the store is opened.
    sqlite3_vfs_register(&vfs, 1);
}

struct Outcome {
    bool killed = false;
    // Stays -1 when the child ended by a signal or no child was started.
    int exitCode = -1;
    long writes = 0; // counted by a child that was not killed
};

// Plays the completion in a child process, killed before its write number `killAt` (0: never).
Outcome playCompletion(const fs::path& script, const fs::path& dataDir, long killAt) {
    // The pipe carries the write count from the child back to the parent.
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        int devNull = open("/dev/null", O_WRONLY);
        // Keeps the game's output out of the test report.
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        WriteCounter counter;
        counter.killAt = killAt;
        installCountingVfs(counter);
        engine::LaunchSetup setup;
        setup.registerTypes = [](engine::TypeRegistry& registry) { registerGameTypes(registry); };
        std::ostringstream out, err;
        int rc = engine::Launcher::main({"run", "--headless", "--script", script.string(), "--content",
                                         GAME_CONTENT_DIR, "--data-dir", dataDir.string()},
                                        setup, out, err);
        // Reached just when the launcher returns, so a killed child sends nothing.
        if (write(fds[1], &counter.writes, sizeof counter.writes) != sizeof counter.writes) _exit(20);
        // Leaves without running exit handlers or flushing stdio buffers inherited from the test
        // process, which would otherwise happen a second time here.
        _exit(rc);
    }
    // The parent has to drop its own write end; otherwise the pipe would never reach end of file
    // after a kill and the read below would block forever.
    close(fds[1]);
    Outcome outcome;
    // A killed child closes the pipe empty, so the read returns 0 bytes and the count stays 0.
    if (read(fds[0], &outcome.writes, sizeof outcome.writes) != sizeof outcome.writes) outcome.writes = 0;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Kills the script's run before each of its writes in turn and checks the store it leaves: nothing
// of the level's reward, the reward with its unlock, or (with double coins) the doubled reward with
// the unlock; never a part of one of them. Returns how many kills left each of the cash values.
std::map<int32_t, int> killAtEveryWrite(const std::string& name, const char* text) {
    test_support::TempDir dir;
    const fs::path script = dir.write(name + ".script", text);

    const Outcome whole = playCompletion(script, dir / "whole", 0);
    EXPECT_EQ(whole.exitCode, 0) << "the script does not play through";
    EXPECT_GT(whole.writes, 0);
    std::map<int32_t, int> kills;
    if (whole.exitCode != 0) return kills;

    for (long at = 1; at <= whole.writes; ++at) {
        SCOPED_TRACE("killed before write " + std::to_string(at) + " of " + std::to_string(whole.writes));
        const fs::path data = dir / ("kill-" + std::to_string(at));
        const Outcome killed = playCompletion(script, data, at);
        EXPECT_TRUE(killed.killed) << "exit code " << killed.exitCode;
        if (!killed.killed) continue;

        engine::Log log;
        log.setEcho(false);
        auto store = engine::KeyValueStore::open(engine::KeyValueStore::defaultFile(data), log);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        const int32_t cash = store->getInt("Cash");
        const bool rewarded = cash > 0;
        EXPECT_TRUE(cash == 0 || cash == 100 || cash == 200) << "Cash " << cash;
        EXPECT_EQ(store->getInt("LevelStatus1"), rewarded ? 1 : 0);
        EXPECT_EQ(store->getInt("UnlockedLevels"), rewarded ? 1 : 0);
        kills[cash]++;
    }
    std::cout << "[ kills    ] " << name << ": " << whole.writes << " kill points;";
    for (auto [cash, n] : kills)
        std::cout << " " << n << " left cash " << cash << ";";
    std::cout << std::endl;
    return kills;
}

TEST(LevelCompletionCrashTest, AKillAtAnyWriteKeepsTheRewardAndTheUnlockTogether) {
    auto kills = killAtEveryWrite("complete", kCompletionScript);
    // The kills fell on both sides of the completion.
    EXPECT_GT(kills[0], 0);
    EXPECT_GT(kills[100], 0);
    EXPECT_EQ(kills.count(200), 0u);
}

TEST(LevelCompletionCrashTest, AKillDuringDoubleCoinsPaysTheDoubledRewardWholeOrNotAtAll) {
    auto kills = killAtEveryWrite("double_coins", kDoubleCoinsScript);
    // Kills before the completion, between it and the video's end, and after the doubled pay.
    EXPECT_GT(kills[0], 0);
    EXPECT_GT(kills[100], 0);
    EXPECT_GT(kills[200], 0);
}

} // namespace
} // namespace game
