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
// save() commits and additionally makes everything so far survive a power loss. A file that cannot
// be used is moved aside and a fresh store started; a read-only file is read and its values served,
// with changes kept in memory only; if no store can be opened at all the store keeps values in
// memory only. Main thread only; the Log passed to open() must outlive the store.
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

    // Every key, sorted by bytes.
    std::vector<std::string> keys() const;

    // False when changes live in memory only because the file could not be used or is read-only.
    bool persistent() const { return db_ != nullptr; }
    // Values were read from a file that cannot be written.
    bool readOnly() const { return readOnly_; }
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

    enum class Outcome { Ok, Unusable, InUse, ReadOnly, CannotCreate };
    struct Attempt {
        Outcome outcome = Outcome::Ok;
        std::string reason;
        Db db;
        Stmt upsert;
        Stmt erase;
        Stmt eraseAll;
        Values values;
    };

    KeyValueStore(std::filesystem::path file, Log& log);

    // `readOnly` reads the values of a file that cannot be written, touching nothing.
    static Attempt attemptOpen(const std::filesystem::path& file, bool readOnly = false);
    static std::string moveAside(const std::filesystem::path& file, std::filesystem::path& movedTo);
    void adopt(Attempt& attempt);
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
};

} // namespace engine
