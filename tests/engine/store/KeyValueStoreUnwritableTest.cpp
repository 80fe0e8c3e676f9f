// A store that cannot be written for a passing reason (a full disk, another program holding the file, a
// lack of memory) is kept as it is: its values are served, the game is told once, and the changes are
// written as soon as the file can be written again.
#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/engine/store/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine::store_test {
namespace {

// Joins the log lines for use in failure messages, with a visible marker for an empty log so that
// the message does not end in nothing.
std::string describe(const Log& log) {
    std::string text;
    for (const LogLine& line : log.lines())
        text += "\n  " + line.text;
    return text.empty() ? " (no line)" : text;
}

// Looks for the ".corrupt-" mark in file names, which a store renamed as damaged would carry.
bool anySetAside(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

// Opens a new read-only connection on each call, so it sees committed data alone and can neither
// create nor change the file. A missing key and a file that cannot be opened both give nullopt.
std::optional<int64_t> fileValue(const fs::path& file, std::string_view key) {
    sqlite3* db = nullptr;
    std::optional<int64_t> result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_blob64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) result = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // Runs after a failed open too, since SQLite normally hands back a handle even then; closing a
    // null one does nothing.
    sqlite3_close_v2(db);
    return result;
}

// Writes until the file system is full; removing the file gives the space back.
bool fillDisk(const fs::path& filler) {
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    char block[4096] = {};
    // Whole blocks go first; a write that only partly fits returns a short count, and the next one
    // fails and ends the loop.
    while (::write(fd, block, sizeof block) > 0) {
    }
    // The last partial block too: nothing at all is left.
    while (::write(fd, block, 1) > 0) {
    }
    // errno is read before close, which may overwrite it. Any error other than ENOSPC means the
    // disk was not really filled.
    bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

// Runs `check` in a child process with a mount namespace of its own, where `disk` is a tmpfs of `size`
// that vanishes with the child. Returns the child's failure text, empty when it passed, or nullopt when
// the machine gives no mount rights (not root, or no namespaces).
std::optional<std::string> onSmallDisk(const fs::path& disk, const char* size,
                                       const std::function<std::string()>& check) {
    // The child reports through this pipe because it works on a copy of the parent's memory: a
    // test failure recorded there would never reach the parent's results.
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string failure;
        // The first byte sent tells the outcome: 'r' when the check ran, 's' when the mount was
        // not possible. Failure text, if there is some, follows it.
        char status = 'r';
        // The new namespace alone is not enough: mounts under a shared root would still propagate
        // to the parent's, so the whole tree is made private before the tmpfs is mounted.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0) {
            status = 's';
        } else {
            failure = check();
        }
        if (write(fds[1], &status, 1) < 0 ||
            (!failure.empty() && write(fds[1], failure.data(), failure.size()) < 0))
            _exit(2);
        // _exit skips the exit handlers and buffered output inherited from the parent, which would
        // otherwise run or be printed twice.
        _exit(0);
    }
    // The parent must close its own write end, or the read loop would never see end of file and
    // would hang.
    close(fds[1]);
    std::string output;
    char buffer[256];
    // The pipe is drained before waitpid; a child blocked on a full pipe would never exit if the
    // parent waited first.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (output.starts_with("s")) return std::nullopt;
    // Drops the status byte, so "r" alone becomes an empty string, meaning the check passed.
    std::string failure = output.empty() ? "" : output.substr(1);
    // A child that crashed may have sent nothing, which would look like a pass; the added text
    // turns it into a failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (the child did not finish)";
    return failure;
}

TEST(KeyValueStoreUnwritableTest, FullDiskKeepsTheStoreAndWritesOnceSpaceIsBack) {
    TempDir dir;
    // The tmpfs is mounted here, and the store and the filler share it, so removing the filler
    // gives the store its space back.
    const fs::path disk = dir.path() / "disk";
    fs::create_directories(disk);
    const fs::path file = disk / "progress.db";
    const fs::path filler = disk / "filler";

    // The check returns a text for the first thing that goes wrong instead of using test macros,
    // because it runs in the child process.
    auto failure = onSmallDisk(disk, "256k", [&]() -> std::string {
        Log quiet;
        quiet.setEcho(false);
        {
            // Written and closed while there is still room, so the next open finds a complete
            // store.
            auto store = KeyValueStore::open(file, quiet);
            store->setInt("Cash", 100);
            store->setInt("LevelStatus1", 1);
        }

        // The game starts on a full disk.
        if (!fillDisk(filler)) return "could not fill the disk";
        {
            Log log;
            log.setEcho(false);
            auto store = KeyValueStore::open(file, log);
            if (anySetAside(disk)) return "the store was set aside:" + describe(log);
            if (store->getInt("Cash") != 100 || store->getInt("LevelStatus1") != 1)
                return "the stored progress is not shown:" + describe(log);
            if (log.lines().size() != 1 || log.lines()[0].text.find(file.string()) == std::string::npos)
                return "expected one line naming the store:" + describe(log);
            store->setInt("Cash", 150);
            // Five commits stand for five frames; each one may fail, but the log must stay at the
            // line written on opening.
            for (int frame = 0; frame < 5; ++frame)
                store->commit();
            if (log.lines().size() != 1) return "expected to be told once:" + describe(log);

            fs::remove(filler);
            // An ordinary commit on the same object has to recover: no save and no reopen comes
            // before the check that it is persistent.
            store->commit();
            if (!store->persistent()) return "the store did not write once space was back:" + describe(log);
            if (fileValue(file, "Cash") != 150) return "the change did not reach the file:" + describe(log);
            if (fileValue(file, "LevelStatus1") != 1) return "a value was lost:" + describe(log);
        }

        // The disk fills up during play.
        {
            Log log;
            log.setEcho(false);
            // Unlike in the first part, the store opens with room to spare and is writable before
            // the disk fills, so its commits fail instead of its open.
            auto store = KeyValueStore::open(file, log);
            if (!store->persistent() || !log.lines().empty()) return "expected a plain open:" + describe(log);
            if (!fillDisk(filler)) return "could not fill the disk again";
            store->setInt("Cash", 175);
            store->commit();
            store->setInt("Activity", 4);
            // The second failed commit carries another key. Both changes must stay pending, yet
            // only the first failure is logged.
            store->commit();
            if (log.lines().size() != 1 || log.lines()[0].level != LogLevel::Error)
                return "expected one error for the failed writes:" + describe(log);
            if (log.lines()[0].text.find("next save") != std::string::npos)
                return "the error promises a save that may never happen:" + describe(log);
            if (anySetAside(disk)) return "the store was set aside:" + describe(log);

            fs::remove(filler);
            store->commit();
            if (fileValue(file, "Cash") != 175 || fileValue(file, "Activity") != 4)
                return "the changes did not reach the file once space was back:" + describe(log);
        }
        Log log;
        log.setEcho(false);
        // A last open reads the result of all the steps: Cash went from 100 to 150 to 175, and
        // LevelStatus1 is untouched since the first store.
        auto store = KeyValueStore::open(file, log);
        if (store->getInt("Cash") != 175 || store->getInt("LevelStatus1") != 1 || !log.lines().empty())
            return "the progress did not survive:" + describe(log);
        return {};
    });
    // nullopt means the check never ran and is a skip; an empty string means it ran and passed.
    if (!failure) GTEST_SKIP() << "needs root and mount rights for a small tmpfs of its own";
    EXPECT_EQ(*failure, "");
}

// Another connection stands in for another program: SQLite locks between connections of one process as
// it does between processes.
class Holder {
public:
    // Opens an existing file only, so the store must have been written before a Holder is made.
    explicit Holder(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    // Closing the connection is what releases the lock.
    ~Holder() { sqlite3_close_v2(db_); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

TEST(KeyValueStoreUnwritableTest, StoreThatCannotBeOpenedNowIsKeptAndWrittenLater) {
    struct Case {
        const char* name;
        // Makes the store impossible to open; the returned function undoes that.
        std::function<std::function<void()>(const fs::path&)> block;
    };
    const Case cases[] = {
        {"held by another program",
         [](const fs::path& file) -> std::function<void()> {
             // std::function needs a copyable callable and Holder cannot be copied, so it is held
             // through a shared pointer.
             auto holder = std::make_shared<Holder>(file);
             // Exclusive mode keeps the lock after the UPDATE commits. The key is cast because the
             // stored keys are blobs, and a text literal would match no row.
             EXPECT_EQ(holder->exec("PRAGMA locking_mode = EXCLUSIVE; UPDATE kv SET value = 43 WHERE key = "
                                    "CAST('Cash' AS BLOB)"),
                       SQLITE_OK);
             // Once block returns, the lambda owns the last reference, so the reset closes the
             // connection.
             return [holder]() mutable { holder.reset(); };
         }},
        {"no memory",
         [](const fs::path&) -> std::function<void()> {
             // A negative argument only queries the limit. The old one is kept so that it can be
             // put back; a value of 0 there means no limit.
             sqlite3_int64 old = sqlite3_hard_heap_limit64(-1);
             // The limit covers SQLite in the whole process. With 1024 bytes left above current
             // use, opening a database runs out of memory.
             sqlite3_hard_heap_limit64(sqlite3_memory_used() + 1024);
             return [old] { sqlite3_hard_heap_limit64(old); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        {
            Log quiet;
            quiet.setEcho(false);
            auto store = KeyValueStore::open(file, quiet);
            store->setInt("Cash", 42);
            store->setInt("LevelStatus3", 1);
        }
        std::function<void()> unblock = c.block(file);
        Log log;
        log.setEcho(false);
        auto store = KeyValueStore::open(file, log);
        bool opened = store->persistent();
        // The state is recorded and the block lifted before the assertion: a failed ASSERT leaves
        // the test at once, and the heap limit would stay in force for later tests.
        unblock();
        ASSERT_FALSE(opened) << describe(log);
        // A passing failure must not turn the store read-only, since the pending changes are still
        // to be written.
        EXPECT_FALSE(store->readOnly());
        EXPECT_FALSE(anySetAside(dir.path()));
        ASSERT_EQ(log.lines().size(), 1u) << describe(log);
        EXPECT_NE(log.lines()[0].text.find(file.string()), std::string::npos) << describe(log);

        // Blocked again for a frame: still nothing lost and nothing more said.
        store->setInt("Activity", 3);
        // The change to Activity is already pending when the file is blocked again, so the failing
        // commit has to keep it.
        unblock = c.block(file);
        store->commit();
        opened = store->persistent();
        unblock();
        EXPECT_FALSE(opened);
        EXPECT_EQ(log.lines().size(), 1u) << describe(log);

        // The first commit with the file free must both open the file and write; the store object
        // is the same throughout.
        store->commit();
        EXPECT_TRUE(store->persistent()) << describe(log);
        EXPECT_EQ(store->getInt("Activity"), 3) << "the game's own change stands";
        EXPECT_EQ(store->getInt("LevelStatus3"), 1) << "the file's values are served once it can be read";
        EXPECT_EQ(fileValue(file, "Activity"), 3);
        EXPECT_EQ(fileValue(file, "LevelStatus3"), 1);
        // 43 comes from the holder's UPDATE in the first case; with no memory nothing touched the
        // row and it is still 42.
        EXPECT_TRUE(fileValue(file, "Cash") == 42 || fileValue(file, "Cash") == 43) << "kept";
    }
}

} // namespace
} // namespace engine::store_test
