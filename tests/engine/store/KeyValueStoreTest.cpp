/*
 * Runs KeyValueStore against real SQLite files in a temporary directory, from plain reads and
 * writes to locations that cannot be created, are links or are locked. The fixture holds the path
 * and the log, and its tests open stores on them; destroying one store and opening another on the
 * same path is how persistence is checked. RawDb is a separate connection to the same file, used
 * to see what has been committed and to hold locks against the store. The log counts as behaviour
 * too: quiet paths must leave it empty and failures must add an exact number of lines. The last
 * test leaves the fixture aside and checks the default data directory under environment variables
 * swapped by ScopedEnv.
 */
#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/engine/store/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace engine::store_test {
namespace {

// Counts one level only, so a test can pin the number of errors without depending on lines of
// other levels.
size_t countLines(const Log& log, LogLevel level) {
    return static_cast<size_t>(std::count_if(log.lines().begin(), log.lines().end(),
                                             [&](const LogLine& line) { return line.level == level; }));
}

// Reads the file through a connection of its own, bypassing the store's in-memory copy.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        // Without SQLITE_OPEN_CREATE, opening a file that does not exist fails instead of making
        // an empty database, so a test cannot mistake a file of its own making for the store's.
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    // Closing also rolls back an open transaction and drops the connection's locks; the lock test
    // relies on this to free the file.
    ~RawDb() { sqlite3_close_v2(db_); }
    // The handle has one owner; a copy would close it a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Accepts several statements separated by semicolons, stops at the first that fails and
    // returns its SQLite result code.
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    // Gives nullopt whenever the query yields no row, so a missing key stays distinct from a
    // stored 0.
    std::optional<int64_t> value(std::string_view key) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr);
        // Keys are bound as blobs because SQLite never treats a text value as equal to a blob. The
        // explicit length keeps NUL bytes inside a key.
        sqlite3_bind_blob64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT);
        std::optional<int64_t> result;
        if (sqlite3_step(stmt) == SQLITE_ROW) result = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return result;
    }

    // Returns the first column of the first row, or -1 when there is none, so a query that fails
    // cannot pass for a count of 0.
    int64_t count(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        int64_t result = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

// GoogleTest builds a new fixture for each test, so every test starts with an empty log and its
// own TempDir object.
class KeyValueStoreTest : public ::testing::Test {
protected:
    KeyValueStoreTest() { log.setEcho(false); }

    std::unique_ptr<KeyValueStore> openStore() { return KeyValueStore::open(file, log); }

    // Must stay above file, whose initialiser reads dir.path(); members are initialised in
    // declaration order.
    TempDir dir;
    // Nothing here creates the "saves" directory, so the first open has to do it.
    fs::path file = dir.path() / "saves" / "progress.db";
    Log log;
};

TEST_F(KeyValueStoreTest, ReadsWritesOverwritesAndDeletes) {
    auto store = openStore();
    // The reads and writes below would also pass on a store held in memory, so a real file is
    // required first.
    ASSERT_TRUE(store->persistent());
    EXPECT_TRUE(fs::exists(file)) << "parent directories are created";

    // Reading a missing key gives 0 and must not create the key, which is why keys() is still
    // empty afterwards.
    EXPECT_EQ(store->getInt("Cash"), 0);
    EXPECT_FALSE(store->hasKey("Cash"));
    EXPECT_TRUE(store->keys().empty());

    store->setInt("Cash", 200);
    EXPECT_EQ(store->getInt("Cash"), 200);
    store->setInt("Cash", -50);
    EXPECT_EQ(store->getInt("Cash"), -50);

    // A stored 0 reads like a missing key but the key exists.
    store->setInt("Activity", 0);
    EXPECT_TRUE(store->hasKey("Activity"));
    EXPECT_EQ(store->getInt("Activity"), 0);

    // Both ends of the int32 range must come back exactly, with no clamping or wrapping.
    store->setInt("Min", INT32_MIN);
    store->setInt("Max", INT32_MAX);
    EXPECT_EQ(store->getInt("Min"), INT32_MIN);
    EXPECT_EQ(store->getInt("Max"), INT32_MAX);

    store->deleteKey("Cash");
    // Deleting a key that was never written does nothing and logs nothing; the empty log at the
    // end covers this too.
    store->deleteKey("NeverWritten");
    EXPECT_FALSE(store->hasKey("Cash"));
    EXPECT_EQ(store->getInt("Cash"), 0);
    // keys() is sorted, not in order of writing: Min was written before Max but comes after it.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"Activity", "Max", "Min"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, ContentSurvivesReopenIncludingDeletes) {
    {
        // Neither commit nor save is called in this block. The pending writes must reach the file
        // when the store is destroyed at the closing brace, before the second open.
        auto store = openStore();
        store->setInt("Cash", 230);
        store->setInt("LevelStatus12", 1);
        store->setInt("Min", INT32_MIN);
        store->setInt("Gone", 5);
        store->deleteKey("Gone");
        store->setInt("Cash", 231);
    }
    auto store = openStore();
    EXPECT_EQ(store->getInt("Cash"), 231);
    EXPECT_EQ(store->getInt("LevelStatus12"), 1);
    EXPECT_EQ(store->getInt("Min"), INT32_MIN);
    EXPECT_FALSE(store->hasKey("Gone"));
    // Cash, LevelStatus12 and Min remain: the second write to Cash replaced 230 with 231 instead
    // of adding an entry, and Gone was deleted.
    EXPECT_EQ(store->keys().size(), 3u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, DeleteAllErasesEveryKeyForGood) {
    {
        auto store = openStore();
        for (int i = 0; i < 20; ++i)
            store->setInt("LevelStatus" + std::to_string(i), 1);
        // The twenty keys are still uncommitted at this point, so deleteAll has to drop pending
        // writes as well as rows in the file.
        store->deleteAll();
        EXPECT_TRUE(store->keys().empty());
        EXPECT_EQ(store->getInt("LevelStatus3"), 0);
        // Written after the wipe, so it must survive. If the wipe were applied last on closing,
        // Cash would be lost too.
        store->setInt("Cash", 10);
    }
    auto store = openStore();
    EXPECT_EQ(store->keys(), std::vector<std::string>{"Cash"});
}

TEST_F(KeyValueStoreTest, WritesReachTheFileTogetherAtCommit) {
    auto store = openStore();
    store->setInt("Cash", 77);
    store->setInt("Activity", 3);
    store->deleteKey("Activity");
    EXPECT_EQ(store->getInt("Cash"), 77) << "a write is read back at once";

    RawDb raw(file);
    EXPECT_EQ(raw.value("Cash"), std::nullopt) << "nothing reaches the file before the commit";
    store->commit();
    // The same connection sees the new value because value() finalizes its statement each time, so
    // every call reads the file's current state.
    EXPECT_EQ(raw.value("Cash"), 77);
    // Activity was set and deleted before the commit, so just its final state, absence, may reach
    // the file.
    EXPECT_EQ(raw.value("Activity"), std::nullopt);

    // A wipe waits for the commit like any other change: the file still holds Cash = 77 until
    // then, and afterwards the single row is LevelStatus0.
    store->deleteAll();
    store->setInt("LevelStatus0", 1);
    EXPECT_EQ(raw.value("Cash"), 77);
    store->commit();
    EXPECT_EQ(raw.count("SELECT count(*) FROM kv"), 1);
    EXPECT_EQ(raw.value("LevelStatus0"), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, OddKeysAreStoredAsData) {
    using namespace std::string_literals;
    // The s suffix keeps the whole of "nul\0inside"; a plain literal would end at the NUL. Its
    // neighbour "nul" catches truncation: the two are written as 12 and 13, so a key cut at the
    // NUL would read back 13 instead of 12.
    const std::vector<std::string> keys = {
        "",
        "it's",
        "\"quoted\"",
        "'; DROP TABLE kv; --",
        "Robert'); DELETE FROM kv WHERE ('1'='1",
        "semi;colon;",
        "%_*?",
        "ключ",
        "鍵盤",
        "🎮 player",
        "tab\tnew\nline",
        "nul\0inside"s,
        "nul"s,
        "  spaced  ",
        std::string(5000, 'k'),
    };
    {
        auto store = openStore();
        // Values start at 1 because 0 is what a missing key reads as.
        for (size_t i = 0; i < keys.size(); ++i)
            store->setInt(keys[i], static_cast<int32_t>(i) + 1);
    }
    // Reopening makes the keys pass through the file instead of being answered from the first
    // store's memory.
    auto store = openStore();
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->getInt(keys[i]), static_cast<int32_t>(i) + 1) << "key #" << i;
    auto sorted = keys;
    // std::string compares bytes as unsigned values, so the non-ASCII UTF-8 keys sort after the
    // ASCII ones, and keys() must agree with that order.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store->keys(), sorted);
    EXPECT_TRUE(log.lines().empty());

    RawDb raw(file);
    EXPECT_EQ(raw.count("SELECT count(*) FROM kv"), static_cast<int64_t>(keys.size()));
    // sqlite_schema also lists indexes, so adding one to the store's schema would change this
    // count as well.
    EXPECT_EQ(raw.count("SELECT count(*) FROM sqlite_schema"), 1) << "no table was dropped or added";
}

TEST_F(KeyValueStoreTest, UncreatableLocationFallsBackToMemory) {
    fs::create_directories(dir.path());
    // A regular file in the directory's place makes creation fail even for root, which permission
    // bits would not.
    std::ofstream(dir.path() / "saves") << "a file where the directory should be";

    auto store = openStore();
    // A failed open still gives the caller a working store, not a null pointer.
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->persistent());
    // Fatal on purpose, since the checks that follow index the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(file.string()), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("progress will not be kept"), std::string::npos)
        << log.lines()[0].text;

    store->setInt("Cash", 5);
    // Saving without a file behind the store must not report again; the count at the end of the
    // test is still 1.
    store->save();
    EXPECT_EQ(store->getInt("Cash"), 5);
    store->deleteAll();
    EXPECT_FALSE(store->hasKey("Cash"));
    EXPECT_EQ(log.lines().size(), 1u);
}

// A store file that is a link: one that leads out of the data folder is left alone (nothing
// written through it, never moved aside); one that stays inside it is an ordinary store.
TEST_F(KeyValueStoreTest, AStoreLinkedOutOfItsFolderIsNeverWrittenThrough) {
    // kept says whether the store is expected to accept the link and persist through it.
    struct Case {
        const char* name;
        fs::path target;
        bool kept;
    } cases[] = {
        {"out of the folder", dir.path() / "elsewhere" / "precious.db", false},
        {"inside the folder", dir.path() / "saves" / "real" / "progress.db", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the fixture's directory, so what the previous one left there is cleared
        // first.
        fs::remove_all(dir.path() / "saves");
        fs::remove_all(dir.path() / "elsewhere");
        fs::create_directories(c.target.parent_path());
        fs::create_directories(file.parent_path());
        // In the kept case the target is not created, so the link dangles and the store has to
        // create the database at its far end.
        if (!c.kept) std::ofstream(c.target) << "not a store, and not ours";
        fs::create_symlink(c.target, file);
        log.clear();
        {
            // The block destroys the store, and so closes its file, before the link and its target
            // are inspected.
            auto store = openStore();
            EXPECT_EQ(store->persistent(), c.kept);
            store->setInt("Cash", 7);
            store->save();
        }
        EXPECT_TRUE(fs::is_symlink(file)) << "the link itself is left in place";
        if (c.kept) {
            EXPECT_EQ(openStore()->getInt("Cash"), 7);
            continue;
        }
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines()[0].text.find("outside its folder"), std::string::npos) << log.lines()[0].text;
        // The target is compared byte for byte, so a database header or any other write through
        // the link would show.
        std::ifstream in(c.target);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, "not a store, and not ours");
    }
}

TEST_F(KeyValueStoreTest, StoreLockedByAnotherProgramIsLeftInPlace) {
    // The temporary store is destroyed at the end of this statement, which writes 42 and releases
    // the file before the holder takes it.
    openStore()->setInt("Cash", 42);
    {
        RawDb holder(file);
        // In exclusive locking mode the connection keeps its lock after the UPDATE has committed,
        // so the file stays blocked until holder is destroyed.
        ASSERT_EQ(holder.exec("PRAGMA locking_mode = EXCLUSIVE; UPDATE kv SET value = 43"), SQLITE_OK);

        auto store = openStore();
        EXPECT_FALSE(store->persistent());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find("in use"), std::string::npos) << log.lines()[0].text;
        // A locked file must not be handled as a damaged one, which would be renamed with
        // ".corrupt-" in its name.
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    // Leaving the block destroyed the store first and then the holder, which freed the file.
    // Clearing the log limits the last check to the reopen.
    log.clear();
    auto store = openStore();
    EXPECT_TRUE(store->persistent());
    // 43 is the holder's own update, so reading it shows that the file itself was opened again.
    EXPECT_EQ(store->getInt("Cash"), 43);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, FailedWritesAreReportedOnceAndWrittenAtSave) {
    auto store = openStore();
    store->setInt("Cash", 1);
    RawDb other(file);
    // BEGIN IMMEDIATE takes the write lock without changing anything, so the store's commits fail
    // while the file's contents stay as they were.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);

    store->setInt("Cash", 2);
    store->commit();
    store->setInt("Activity", 3);
    store->commit();
    EXPECT_EQ(store->getInt("Cash"), 2) << "the game keeps the value it wrote";
    EXPECT_EQ(countLines(log, LogLevel::Error), 1u) << "a run of failures is one line";
    // Nothing says the save will succeed: the file may stay locked for the rest of the run.
    EXPECT_EQ(log.lines().back().text.find("next save"), std::string::npos) << log.lines().back().text;
    store->save();
    ASSERT_EQ(countLines(log, LogLevel::Error), 2u) << "a failed save is always reported";
    EXPECT_NE(log.lines().back().text.find("could not save"), std::string::npos) << log.lines().back().text;

    ASSERT_EQ(other.exec("ROLLBACK"), SQLITE_OK);
    // Nothing is set again here: the save must write what both failed commits left pending, Cash =
    // 2 and Activity = 3.
    store->save();
    EXPECT_EQ(countLines(log, LogLevel::Error), 2u);
    EXPECT_EQ(other.value("Cash"), 2);
    EXPECT_EQ(other.value("Activity"), 3);
}

// Sets or clears an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // Keeps the name pointer without copying it, so the name must outlive the object; the callers
    // pass string literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    // A variable that was unset before is unset again, not left as an empty string.
    ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Null removes the variable while "" sets it to empty; the cases below need both.
    void set(const char* value) {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

TEST(KeyValueStoreDataDir, FollowsEnvironmentInOrder) {
    struct Case {
        const char* gameDataDir;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // GAME_DATA_DIR wins and is used as given, even when relative. XDG_DATA_HOME comes next, with
    // "storygame" appended, but counts only when absolute: "relative-xdg" falls through to HOME.
    // An empty variable is treated like an unset one.
    const Case cases[] = {
        {"/srv/game", "/xdg", "/home/p", "/srv/game"},
        {"relative/dir", "/xdg", "/home/p", "relative/dir"},
        {"", "/xdg", "/home/p", "/xdg/storygame"},
        {nullptr, "/xdg", "/home/p", "/xdg/storygame"},
        {nullptr, "relative-xdg", "/home/p", "/home/p/.local/share/storygame"},
        {nullptr, "", "/home/p", "/home/p/.local/share/storygame"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/storygame"},
    };
    for (const Case& c : cases) {
        // The three objects are destroyed at the end of each pass, so no case sees the values of
        // the one before.
        ScopedEnv game("GAME_DATA_DIR", c.gameDataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(KeyValueStore::defaultDataDir(), fs::path(c.expected))
            << (c.gameDataDir ? c.gameDataDir : "(unset)") << " / "
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)");
    }
    EXPECT_EQ(KeyValueStore::defaultFile("/srv/game"), fs::path("/srv/game/progress.db"));
}

} // namespace
} // namespace engine::store_test
