#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

// Persistent store of 32-bit integers under string keys, kept in one SQLite file in WAL mode.
// Reads come from an in-memory copy, so every write is visible to every later read at once. Writes
// reach the file in batches: commit() writes everything changed since the last commit in one
// transaction (the frame loop calls it at the end of every frame), so the changes one frame makes
// together, such as a level's reward and its unlock, are kept all or nothing by a killed process.
// save() commits and additionally makes everything so far survive a power loss. A corrupt or foreign
// file is moved aside and a fresh store started. A file that cannot be written for a passing reason (a
// full disk, another program holding it, a lack of memory) is kept as it is: its values are served if
// they can be read, changes are kept in memory, and every commit tries the file again until it can be
// written. A read-only file, or one written by a newer version of the game, is read and its values
// served, with changes kept in memory only; a single value that is not a 32-bit integer is reported and
// skipped. If no store can be made at all the store keeps values in memory only. Main thread only; the
// Log passed to open() must outlive the store.
class KeyValueStore {
public:
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file, Log& log);
    // A store that keeps its values in memory only (tools and tests).
    static std::unique_ptr<KeyValueStore> inMemory(Log& log);

    // $GAME_DATA_DIR, else $XDG_DATA_HOME/storygame, else $HOME/.local/share/storygame.
    static std::filesystem::path defaultDataDir();
    static std::filesystem::path defaultFile(const std::filesystem::path& dataDir);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // 0 when the key is missing.
    int32_t getInt(std::string_view key) const;
    void setInt(std::string_view key, int32_t value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    // Writes the changes since the last commit to the file in one transaction. It never waits
    // for a lock another program holds: the changes then stay in memory for the next commit.
    void commit();
    // Commits and makes the file durable.
    void save();
    // Changes made since the last commit that the next commit will write.
    bool uncommitted() const { return db_ && (!changes_.empty() || clearFirst_ || needsResync_); }

    // Every key, sorted by bytes.
    std::vector<std::string> keys() const;

    // False when changes live in memory only because the file could not be used or is read-only.
    bool persistent() const { return db_ != nullptr; }
    // Values were read from a file that this game never writes (read-only, or from a newer version).
    bool readOnly() const { return readOnly_; }
    // The file could not be opened for a passing reason; every commit tries it again.
    bool waitingForFile() const { return waiting_; }
    const std::filesystem::path& file() const { return file_; }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Values = std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>>;
    // Changes not yet committed: a value to write, or none for a key to delete.
    using Changes = std::unordered_map<std::string, std::optional<int32_t>, KeyHash, std::equal_to<>>;

    // Unusable: corrupt or foreign, set aside. InUse and Unavailable pass: the file is kept and tried
    // again. ReadOnly and Newer: read, never written. CannotCreate: no store can be made there.
    enum class Outcome { Ok, Unusable, InUse, Unavailable, ReadOnly, Newer, CannotCreate };
    enum class Mode { Write, Read };
    struct Attempt {
        Outcome outcome = Outcome::Ok;
        std::string reason;
        Db db;
        Stmt upsert;
        Stmt erase;
        Stmt eraseAll;
        Values values;
        // Keys whose value is not a 32-bit integer; left out of `values`.
        std::vector<std::string> skipped;
    };

    KeyValueStore(std::filesystem::path file, Log& log);

    // Mode::Read reads the values of a file that cannot be written, touching nothing; it also reads a
    // store of a newer version. `wait`: wait a little for a lock another program holds.
    static Attempt attemptOpen(const std::filesystem::path& file, Mode mode, bool wait);
    static std::string moveAside(const std::filesystem::path& file, std::filesystem::path& movedTo);
    void adopt(Attempt& attempt);
    // Reads what can be read of a file that cannot be written now and waits for it; says so once.
    void waitForFile(const Attempt& attempt, bool creating);
    // Tries the file of a waiting store again; the file's values are kept where the game changed nothing.
    bool reopen(bool wait);
    void reportSkipped(const Attempt& attempt);
    static bool step(sqlite3_stmt* stmt);
    // Writes the pending changes (or, after a failure, everything) in one transaction; empty on
    // success, else the reason. `wait`: wait a little for a lock another program holds.
    std::string flush(bool wait);
    bool writeChanges();
    bool rewriteAll();

    std::filesystem::path file_;
    Log* log_;
    Values values_;
    Changes changes_;
    // deleteAll() since the last commit: the file is emptied before the changes are written.
    bool clearFirst_ = false;
    bool readOnly_ = false;
    Db db_;
    Stmt upsert_;
    Stmt erase_;
    Stmt eraseAll_;
    // A commit failed: the file may differ from memory until the whole content is rewritten.
    bool needsResync_ = false;
    bool failureReported_ = false;
    // The file is kept as it is and tried again at every commit with changes.
    bool waiting_ = false;
    // Why the file could not be used last time (for the log at save and at the end).
    std::string waitingReason_;
};

} // namespace engine
