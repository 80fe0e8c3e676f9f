#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/engine/store/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine::store_test {
namespace {

// A child process writes to the store, committing each write, and reports over a pipe after each commit
// and each save returns; the parent kills it with SIGKILL at a chosen moment and checks what the file
// kept.

constexpr int32_t kWrites = 10000;

enum class Pattern { OneKey, ManyKeys };

enum class AckKind : int32_t { Written, Saved, Finished };

struct Ack {
    AckKind kind;
    int32_t writes; // writes returned so far
};

struct Plan {
    std::vector<int32_t> saveAfter; // ascending write counts after which the child calls save()
    int32_t killAfter = 0;          // the parent kills once this many writes are acknowledged
    std::chrono::microseconds extraDelay{0};
};

struct Observed {
    int32_t writes = 0;
    int32_t saved = 0;
    bool finished = false;
};

std::string keyFor(int32_t index) {
    return "key" + std::to_string(index);
}

void send(int fd, AckKind kind, int32_t writes) {
    Ack ack{kind, writes};
    if (write(fd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) _exit(10);
}

// Runs in the child; never returns. Exit codes other than death by SIGKILL mean the writer saw a problem.
[[noreturn]] void runWriter(Pattern pattern, const fs::path& file, const Plan& plan, int fd) {
    Log log;
    log.setEcho(false);
    auto store = KeyValueStore::open(file, log);
    if (!store->persistent() || !log.lines().empty()) _exit(11);
    auto nextSave = plan.saveAfter.begin();
    for (int32_t n = 1; n <= kWrites; ++n) {
        if (pattern == Pattern::OneKey)
            store->setInt("counter", n);
        else
            store->setInt(keyFor(n - 1), n - 1);
        store->commit();
        if (!log.lines().empty()) _exit(12);
        send(fd, AckKind::Written, n);
        if (nextSave != plan.saveAfter.end() && *nextSave == n) {
            store->save();
            if (!log.lines().empty()) _exit(13);
            send(fd, AckKind::Saved, n);
            ++nextSave;
        }
    }
    send(fd, AckKind::Finished, kWrites);
    for (;;)
        pause();
}

// Reads one acknowledgement; false at end of file.
bool receive(int fd, Observed& observed) {
    Ack ack{};
    auto* bytes = reinterpret_cast<char*>(&ack);
    size_t got = 0;
    while (got < sizeof ack) {
        ssize_t n = read(fd, bytes + got, sizeof ack - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    switch (ack.kind) {
    case AckKind::Written:
        observed.writes = ack.writes;
        break;
    case AckKind::Saved:
        observed.saved = ack.writes;
        break;
    case AckKind::Finished:
        observed.finished = true;
        break;
    }
    return true;
}

Observed writeAndKill(Pattern pattern, const fs::path& file, const Plan& plan) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        runWriter(pattern, file, plan, fds[1]);
    }
    close(fds[1]);
    Observed observed;
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        close(fds[0]);
        return observed;
    }
    while (observed.writes < plan.killAfter && !observed.finished && receive(fds[0], observed)) {
    }
    std::this_thread::sleep_for(plan.extraDelay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (receive(fds[0], observed)) {
    }
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer ended on its own, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return observed;
}

// Even runs kill after a random write; odd runs right after the write that precedes a save, so the
// kill lands inside the checkpoint.
Plan makePlan(std::mt19937& rng, int run) {
    Plan plan;
    std::uniform_int_distribution<int32_t> gap(200, 1500);
    for (int32_t at = gap(rng); at <= kWrites; at += gap(rng))
        plan.saveAfter.push_back(at);
    if (run % 2 == 0) {
        plan.killAfter = std::uniform_int_distribution<int32_t>(0, kWrites)(rng);
        plan.extraDelay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(rng));
    } else {
        std::uniform_int_distribution<size_t> pick(0, plan.saveAfter.size() - 1);
        plan.killAfter = plan.saveAfter[pick(rng)];
        plan.extraDelay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 100)(rng));
    }
    return plan;
}

unsigned baseSeed() {
    if (const char* text = std::getenv("STORE_CRASH_SEED"))
        return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    return std::random_device{}();
}

class KeyValueStoreCrashTest : public ::testing::TestWithParam<Pattern> {};

TEST_P(KeyValueStoreCrashTest, KilledWriterLeavesAConsistentPrefix) {
    constexpr int kRuns = 4;
    const unsigned seed = baseSeed();
    std::cout << "[ seed     ] STORE_CRASH_SEED=" << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 rng(seed);

    for (int run = 0; run < kRuns; ++run) {
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        const Plan plan = makePlan(rng, run);
        SCOPED_TRACE("STORE_CRASH_SEED=" + std::to_string(seed) + " run " + std::to_string(run) +
                     ", kill after write " + std::to_string(plan.killAfter));
        const Observed seen = writeAndKill(GetParam(), file, plan);

        Log log;
        log.setEcho(false);
        auto store = KeyValueStore::open(file, log);
        ASSERT_TRUE(store->persistent());
        ASSERT_TRUE(log.lines().empty()) << log.lines().front().text;

        // After SIGKILL every commit that returned is in the file (the kernel still holds it), and at most
        // the one commit in flight on top.
        const int32_t upper = seen.finished ? kWrites : std::min(seen.writes + 1, kWrites);
        int32_t present = 0;
        if (GetParam() == Pattern::OneKey) {
            present = store->getInt("counter");
            EXPECT_EQ(store->keys().size(), present == 0 ? 0u : 1u);
        } else {
            while (present < kWrites && store->hasKey(keyFor(present))) {
                EXPECT_EQ(store->getInt(keyFor(present)), present);
                ++present;
            }
            EXPECT_EQ(store->keys().size(), static_cast<size_t>(present)) << "keys beyond a gap";
        }
        EXPECT_GE(present, seen.saved) << "a value from before an acknowledged save is missing";
        EXPECT_GE(present, seen.writes);
        EXPECT_LE(present, upper);
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, KeyValueStoreCrashTest,
                         ::testing::Values(Pattern::OneKey, Pattern::ManyKeys), [](const auto& info) {
                             return info.param == Pattern::OneKey ? "OneKey" : "ManyKeys";
                         });

} // namespace
} // namespace engine::store_test
