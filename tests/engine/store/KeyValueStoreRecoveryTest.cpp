/*
 * Checks how KeyValueStore::open handles a damaged, foreign, newer, read-only or empty file at its
 * path, and what it reports through the Log it is given. The tests build a real store through the
 * class itself, alter it from outside with raw bytes or plain SQLite statements, then open it
 * again and look at values, log lines and the files on disk. Tests that reuse the fixture's file
 * and log across cases must empty the directory and clear the log first, because they count log
 * lines and set-aside copies exactly. The read-only test runs its check in a forked child, which
 * hands its verdict back as text over a pipe.
 */
#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/engine/store/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine::store_test {
namespace {

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened yields an empty
// string, the same as an empty file.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the next
// open sees all the bytes.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A given seed yields the same bytes on each run, so a failure can be repeated; different seeds
// keep files apart when their contents are compared.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

// Relative path -> content of a file or of every file below a directory.
std::map<std::string, std::string> contentOf(const fs::path& path) {
    // A plain file gets one entry under the empty name, even when it has no bytes; a missing path
    // gives an empty map. The two therefore never compare equal.
    std::map<std::string, std::string> content;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file())
                content[fs::relative(entry.path(), path).string()] = readBytes(entry.path());
    } else if (fs::exists(path)) {
        content[""] = readBytes(path);
    }
    return content;
}

// Appends to the last path component, as SQLite does: progress.db with "-wal" gives
// progress.db-wal, where operator/ would give a child path. An empty suffix returns the file
// itself.
fs::path withSuffix(const fs::path& file, const char* suffix) {
    return fs::path(file.string() + suffix);
}

// True for "<name>.corrupt-YYYYMMDDTHHMMSSZ" with an optional "-N" after it.
bool isSetAsideName(const std::string& candidate, const std::string& name) {
    const std::string prefix = name + ".corrupt-";
    if (!candidate.starts_with(prefix)) return false;
    const std::string rest = candidate.substr(prefix.size());
    // '#' stands for one digit and other characters for themselves, so 20300102T030405Z fits. The
    // length check below must come first, since the loop indexes rest by positions in shape.
    const std::string shape = "########T######Z";
    if (rest.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(rest[i])) : rest[i] != shape[i])
            return false;
    // What follows the timestamp must be nothing or a dash with at least one digit. "-2" passes, a
    // bare "-" fails on its length, and "-wal" fails at 'w', which keeps companion files out of
    // the count.
    const std::string counter = rest.substr(shape.size());
    return counter.empty() || (counter.size() > 1 && counter[0] == '-' &&
                               std::all_of(counter.begin() + 1, counter.end(), [](char c) {
                                   return std::isdigit(static_cast<unsigned char>(c));
                               }));
}

// Set-aside copies of `file`, without their -wal/-shm/-journal companions.
std::vector<fs::path> setAsideCopies(const fs::path& file) {
    // Entries are matched by name alone, so a directory that was set aside counts as well.
    // Iteration order is unspecified, hence the sort.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (isSetAsideName(entry.path().filename().string(), file.filename().string()))
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// Holds pointers instead of copies, so use the result before the log is cleared or gains lines.
std::vector<const LogLine*> linesAt(const Log& log, LogLevel level) {
    std::vector<const LogLine*> found;
    for (const LogLine& line : log.lines())
        if (line.level == level) found.push_back(&line);
    return found;
}

// keepWal leaves the WAL file with its frames behind, as a killed process would.
void rawExec(const fs::path& file, const char* sql, bool keepWal = false) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // When the last connection closes, SQLite normally copies the WAL into the main file and
    // deletes it. This switch turns that off and has to be set before the close below.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keepWal ? 1 : 0, nullptr);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Members are public because the case builders reach them through a reference to this base class,
// which protected access would refuse inside the derived test classes.
class KeyValueStoreRecoveryTest : public ::testing::Test {
public:
    KeyValueStoreRecoveryTest() { log.setEcho(false); }

    // A real store file with enough keys to span many pages, closed cleanly.
    void writeRealStore(int keys) {
        // A log of its own keeps lines from building the store out of the fixture's log, whose
        // lines the tests count.
        Log quiet;
        quiet.setEcho(false);
        // The store closes when this method returns, so callers may then read or change the file
        // directly. LevelStatus<i> holds i, which lets a test expect 49 from LevelStatus49.
        auto store = KeyValueStore::open(file, quiet);
        for (int i = 0; i < keys; ++i)
            store->setInt("LevelStatus" + std::to_string(i), i);
    }

    // Opens the store over whatever is at `file` and checks the whole recovery: one warning that names
    // both files, the old files moved aside unchanged, a fresh store that keeps what is written to it.
    void expectSetAsideAndFreshStart() {
        // Keyed by suffix and taken before open, which moves these files. The -shm file is left
        // out because it is only an index that SQLite can rebuild from the WAL.
        std::map<std::string, std::map<std::string, std::string>> before;
        for (const char* suffix : {"", "-wal", "-journal"})
            if (fs::exists(withSuffix(file, suffix))) before[suffix] = contentOf(withSuffix(file, suffix));
        // With nothing recorded, the comparison loop below would pass without checking anything.
        ASSERT_FALSE(before.empty());

        auto store = KeyValueStore::open(file, log);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(linesAt(log, LogLevel::Error).empty());
        auto warnings = linesAt(log, LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        const std::string& text = warnings[0]->text;
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_NE(text.find(file.string()), std::string::npos) << text;

        auto copies = setAsideCopies(file);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(text.find(copies[0].string()), std::string::npos) << text;
        // Compared without EXPECT_EQ, which would print kilobytes of binary.
        for (const auto& [suffix, content] : before)
            EXPECT_TRUE(contentOf(withSuffix(copies[0], suffix.c_str())) == content)
                << "set-aside file" << suffix << " differs from the original";

        EXPECT_TRUE(store->keys().empty());
        store->setInt("Cash", 7);
        // Closes the store before the same file is opened again, so the 7 read below must come
        // from disk and not from this object's memory.
        store.reset();

        // The fixture's log already holds the warning; a new one shows that the second open has
        // nothing to report.
        Log again;
        again.setEcho(false);
        store = KeyValueStore::open(file, again);
        EXPECT_EQ(store->getInt("Cash"), 7);
        EXPECT_TRUE(again.lines().empty()) << again.lines().front().text;
    }

    // Must stay declared before file, whose initializer calls dir.path().
    TempDir dir;
    fs::path file = dir.path() / "progress.db";
    Log log;
};

TEST_F(KeyValueStoreRecoveryTest, UnusableFileIsSetAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStoreRecoveryTest&)> make;
    };
    // Turns a rule from old size to new size into a case builder. The builder outlives this call,
    // so it captures newSize by value.
    auto truncatedStore = [](std::function<size_t(size_t)> newSize) {
        return [=](KeyValueStoreRecoveryTest& t) {
            t.writeRealStore(3000);
            std::string bytes = readBytes(t.file);
            // Ensures that every cut leaves a damaged store and not an empty one: above 8192
            // bytes, both half the size and the size less 4096 still exceed 4096.
            ASSERT_GT(bytes.size(), 8192u);
            bytes.resize(newSize(bytes.size()));
            writeBytes(t.file, bytes);
        };
    };
    // A SQLite header is 100 bytes long, so the cut at 60 ends inside it. The later cuts keep the
    // header whole, so the damage has to be noticed further in.
    const Case cases[] = {
        {"random bytes", [](auto& t) { writeBytes(t.file, randomBytes(8192, 1)); }},
        {"random bytes with a WAL and shared-memory file",
         [](auto& t) {
             writeBytes(t.file, randomBytes(8192, 2));
             writeBytes(withSuffix(t.file, "-wal"), randomBytes(3000, 3));
             writeBytes(withSuffix(t.file, "-shm"), randomBytes(32768, 4));
         }},
        {"text file", [](auto& t) { writeBytes(t.file, "Cash=100\nActivity=2\n"); }},
        {"store cut inside its header", truncatedStore([](size_t) { return 60; })},
        {"store cut in half", truncatedStore([](size_t size) { return size / 2; })},
        {"store missing its last page", truncatedStore([](size_t size) { return size - 4096; })},
        {"store cut in half next to a WAL of later writes",
         [](auto& t) {
             t.writeRealStore(3000);
             std::string bytes = readBytes(t.file);
             // Leaves the update in the WAL. SQLite never treats a TEXT literal as equal to a
             // BLOB, so without the CAST a key stored as a BLOB would not match and no row would
             // change.
             rawExec(t.file, "UPDATE kv SET value = -1 WHERE key = CAST('LevelStatus7' AS BLOB)", true);
             ASSERT_GT(fs::file_size(withSuffix(t.file, "-wal")), 0u);
             // Uses the bytes read before the update, so the main file loses its second half while
             // the WAL beside it stays intact.
             writeBytes(t.file, bytes.substr(0, bytes.size() / 2));
         }},
        {"foreign database",
         [](auto& t) {
             // This file is a sound SQLite database, so it opens without error; only its contents
             // show that it is not a store.
             rawExec(t.file,
                     "CREATE TABLE scores (name TEXT, points REAL); INSERT INTO scores VALUES ('a', 1.5)");
         }},
        {"directory in its place",
         [](auto& t) {
             // For a directory the snapshot holds note.txt and its text, so the set-aside copy
             // must be a directory with the same content.
             fs::create_directory(t.file);
             writeBytes(t.file / "note.txt", "not a store");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes leftovers of the previous case, including set-aside copies, since exactly one
        // copy is expected. The directory itself goes too and has to be created again.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        log.clear();
        c.make(*this);
        expectSetAsideAndFreshStart();
    }
}

TEST_F(KeyValueStoreRecoveryTest, StoreFromANewerVersionIsShownAndNeverWritten) {
    struct Case {
        const char* name;
        const char* sql;
        bool valuesReadable;
    };
    // user_version is a number in the database header that SQLite leaves to the application. The
    // second case also renames the kv table, so its values cannot be found and LevelStatus2 reads
    // as 0 instead of 2.
    const Case cases[] = {
        {"same table", "PRAGMA user_version = 2", true},
        {"table of another shape",
         "PRAGMA user_version = 7; ALTER TABLE kv RENAME TO entries; ALTER TABLE entries ADD COLUMN note "
         "TEXT",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        log.clear();
        writeRealStore(3);
        rawExec(file, c.sql);
        // Taken after rawExec has closed its connection, so the changed version is part of the
        // expected bytes.
        const std::string before = readBytes(file);

        {
            // The enclosing scope destroys the store before the bytes are compared, so a write
            // made while closing would be caught too.
            auto store = KeyValueStore::open(file, log);
            EXPECT_TRUE(store->readOnly());
            EXPECT_FALSE(store->persistent());
            EXPECT_EQ(store->getInt("LevelStatus2"), c.valuesReadable ? 2 : 0);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
            EXPECT_NE(log.lines()[0].text.find(file.string()), std::string::npos) << log.lines()[0].text;
            EXPECT_NE(log.lines()[0].text.find("newer version"), std::string::npos) << log.lines()[0].text;
            store->setInt("Cash", 500);
            store->deleteKey("LevelStatus1");
            store->commit();
            store->save();
            EXPECT_EQ(store->getInt("Cash"), 500) << "changes are read back from memory";
            // Still the single warning from open: changing, committing and saving add no lines of
            // their own.
            EXPECT_EQ(log.lines().size(), 1u) << log.lines().back().text;
        }
        EXPECT_TRUE(setAsideCopies(file).empty());
        EXPECT_TRUE(readBytes(file) == before) << "an older game wrote to a newer store";
        // An empty WAL may remain after reading; one with content would be a write that the main
        // file does not show yet.
        EXPECT_FALSE(fs::exists(withSuffix(file, "-wal")) && fs::file_size(withSuffix(file, "-wal")) > 0);
    }
}

TEST_F(KeyValueStoreRecoveryTest, UnexpectedValueIsReportedAndSkippedAndTheRestKept) {
    struct Case {
        const char* name;
        const char* sql;
        const char* badKey;
    };
    const Case cases[] = {
        {"text",
         "PRAGMA ignore_check_constraints = ON; UPDATE kv SET value = 'lots' WHERE key = "
         "CAST('LevelStatus1' AS BLOB)",
         "LevelStatus1"},
        {"real number in a rollback-journal store",
         "PRAGMA journal_mode = DELETE; PRAGMA ignore_check_constraints = ON; UPDATE kv SET value = 2.5 "
         "WHERE key = CAST('LevelStatus2' AS BLOB)",
         "LevelStatus2"},
        {"integer beyond 32 bits",
         "PRAGMA ignore_check_constraints = ON; UPDATE kv SET value = 1099511627776 WHERE key = "
         "CAST('LevelStatus0' AS BLOB)",
         "LevelStatus0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        log.clear();
        writeRealStore(3);
        {
            Log quiet;
            quiet.setEcho(false);
            // The store is a temporary that closes at the end of this statement, before rawExec
            // opens the same file.
            KeyValueStore::open(file, quiet)->setInt("Cash", 40);
        }
        rawExec(file, c.sql);

        auto store = KeyValueStore::open(file, log);
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(setAsideCopies(file).empty());
        EXPECT_FALSE(store->hasKey(c.badKey));
        EXPECT_EQ(store->getInt("Cash"), 40);
        // Three LevelStatus keys plus Cash make four; the bad one is skipped, which leaves three.
        EXPECT_EQ(store->keys().size(), 3u) << "every other value is kept";
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find(file.string()), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.badKey), std::string::npos) << log.lines()[0].text;

        // The game writing the key replaces the bad value for good.
        store->setInt(c.badKey, 1);
        store.reset();
        log.clear();
        store = KeyValueStore::open(file, log);
        EXPECT_EQ(store->getInt(c.badKey), 1);
        EXPECT_EQ(store->getInt("Cash"), 40);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    }
}

TEST_F(KeyValueStoreRecoveryTest, RepeatedFailuresKeepEverySetAsideFile) {
    const std::string first = randomBytes(4096, 10);
    const std::string second = randomBytes(4096, 11);
    writeBytes(file, first);
    // The returned store is dropped at once, so the file is closed before it is overwritten. This
    // open sets the first bytes aside and leaves a fresh store, which the second write replaces.
    KeyValueStore::open(file, log);
    writeBytes(file, second);
    KeyValueStore::open(file, log);

    auto copies = setAsideCopies(file);
    // Both opens can fall within the same second and get the same timestamp, so the second copy
    // must not overwrite the first.
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> kept = {readBytes(copies[0]), readBytes(copies[1])};
    // Only the set of contents matters, not which copy holds which, so both lists are sorted
    // before comparing.
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = {first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(linesAt(log, LogLevel::Warning).size(), 2u);
}

TEST_F(KeyValueStoreRecoveryTest, TornWalNextToAGoodStoreIsNotCorruption) {
    writeRealStore(50);
    // SQLite uses WAL frames only when the header and checksums are valid, so random bytes add
    // nothing. The store was closed cleanly, so the main file alone must supply all values.
    writeBytes(withSuffix(file, "-wal"), randomBytes(5000, 20));

    auto store = KeyValueStore::open(file, log);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    EXPECT_EQ(store->getInt("LevelStatus49"), 49);
    EXPECT_TRUE(setAsideCopies(file).empty());
}

TEST_F(KeyValueStoreRecoveryTest, EmptyFileIsAFreshStore) {
    // SQLite takes a zero-length file for an empty database, so nothing needs to be set aside or
    // reported.
    writeBytes(file, "");
    auto store = KeyValueStore::open(file, log);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(log.lines().empty());
    store->setInt("Cash", 1);
    EXPECT_TRUE(setAsideCopies(file).empty());
}

// Runs `check` in a child process that cannot write the store's directory: as another user when the
// tests run as root, whom file permissions do not stop. Returns the child's failure text, empty when
// it passed.
std::string inReadOnlyChild(const fs::path& dir, const std::function<std::string()>& check) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string failure;
        // The group goes first: once the user id has changed, the process may no longer change its
        // group. If either call fails the check is not run, since root would pass through the
        // permissions.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) failure = "cannot drop privileges";
        if (failure.empty()) failure = check();
        if (!failure.empty() && write(fds[1], failure.data(), failure.size()) < 0) _exit(2);
        // _exit skips destructors and exit handlers, so the child's copy of the fixture and test
        // runner does not clean up or print what belongs to the parent.
        _exit(0);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // not finish.
    close(fds[1]);
    std::string failure;
    char buffer[256];
    // Reads in pieces, so the text may exceed 256 bytes, and drains the pipe before waitpid so
    // that a child with a long message cannot block on a full pipe.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashed before writing anything would otherwise look like a pass.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (the child did not finish)";
    (void)dir;
    return failure;
}

TEST_F(KeyValueStoreRecoveryTest, ReadOnlyStoreShowsItsProgressAndKeepsChangesInMemory) {
    struct Case {
        const char* name;
        bool walLeftBehind; // as a killed game leaves it
    };
    for (const Case c : {Case{"closed cleanly", false}, Case{"with the WAL of a killed game", true}}) {
        SCOPED_TRACE(c.name);
        fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir.path() / "ro");
        // The ro directory does not exist at this point; opening the store has to create it.
        fs::path store = dir.path() / "ro" / "progress.db";
        {
            Log quiet;
            quiet.setEcho(false);
            auto writer = KeyValueStore::open(store, quiet);
            writer->setInt("Cash", 100);
            writer->setInt("LevelStatus1", 1);
        }
        // The main file keeps Cash at 100 while the WAL holds 250, so a reader that ignores the
        // WAL shows the older value.
        if (c.walLeftBehind)
            rawExec(store, "UPDATE kv SET value = 250 WHERE key = CAST('Cash' AS BLOB)", true);
        // Confirms the setup: a WAL that is missing or left over would make both cases test the
        // same thing.
        ASSERT_EQ(fs::exists(withSuffix(store, "-wal")), c.walLeftBehind);
        const int32_t cash = c.walLeftBehind ? 250 : 100;
        for (const auto& entry : fs::directory_iterator(store.parent_path()))
            fs::permissions(entry.path(),
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Without write permission on the directory, SQLite cannot create -wal or -shm files
        // there. Read and search permission remain, so the files can still be listed and opened.
        fs::permissions(store.parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                                 fs::perms::group_read | fs::perms::group_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
        // A child that has changed user must still be able to pass through the temporary directory
        // to reach ro.
        fs::permissions(dir.path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
        const auto before = contentOf(store.parent_path());

        // Returns text instead of using EXPECT macros, because a failure recorded in the child's
        // memory would never reach the parent.
        std::string failure = inReadOnlyChild(store.parent_path(), [&]() -> std::string {
            Log log;
            log.setEcho(false);
            auto kv = KeyValueStore::open(store, log);
            if (kv->persistent() || !kv->readOnly())
                return "expected a read-only store but saw " +
                       (log.lines().empty() ? std::string("no log line") : log.lines()[0].text);
            if (kv->getInt("Cash") != cash || kv->getInt("LevelStatus1") != 1)
                return "expected the stored progress but saw Cash " + std::to_string(kv->getInt("Cash"));
            // 150 or 300 depending on the case, so neither stored value can be mistaken for the
            // change.
            kv->setInt("Cash", cash + 50);
            kv->deleteKey("LevelStatus1");
            kv->commit();
            kv->save();
            if (kv->getInt("Cash") != cash + 50 || kv->hasKey("LevelStatus1"))
                return "expected changes to be read back from memory";
            if (log.lines().size() != 1 || log.lines()[0].level != LogLevel::Warning ||
                log.lines()[0].text.find("read-only") == std::string::npos ||
                log.lines()[0].text.find("changes will not be kept") == std::string::npos)
                return "expected one warning that changes are not kept but saw " +
                       std::to_string(log.lines().size()) + " lines" +
                       (log.lines().empty() ? "" : ": " + log.lines()[0].text);
            return {};
        });
        EXPECT_EQ(failure, "");
        // File names are part of the map, so a file added or removed by the child shows up as well
        // as changed bytes.
        EXPECT_TRUE(contentOf(store.parent_path()) == before) << "the read-only files changed";
        // Deleting entries needs write permission on their directory, so remove_all in the next
        // round depends on this.
        fs::permissions(store.parent_path(), fs::perms::owner_all, fs::perm_options::add);
    }
}

} // namespace
} // namespace engine::store_test
