#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

// Persistent store of 32-bit integers under string keys, kept in one SQLite file in WAL mode.
// Reads come from an in-memory copy; every write goes to that copy and to the database at once, so a
// killed process loses at most the write in flight. save() additionally makes everything written so
// far survive a power loss. A file that cannot be used is moved aside and a fresh store started; if
// no store can be created at all the store keeps values in memory only. Main thread only; the Log
// passed to open() must outlive the store.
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
    void save();

    // Every key, sorted by bytes.
    std::vector<std::string> keys() const;

    // False when values live in memory only because the file could not be used.
    bool persistent() const { return db_ != nullptr; }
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

    static Attempt attemptOpen(const std::filesystem::path& file);
    static std::string moveAside(const std::filesystem::path& file, std::filesystem::path& movedTo);
    void adopt(Attempt& attempt);
    static bool step(sqlite3_stmt* stmt);
    void reportFailure(const std::string& action, sqlite3_stmt* stmt);
    bool resync();

    std::filesystem::path file_;
    Log* log_;
    Values values_;
    Db db_;
    Stmt upsert_;
    Stmt erase_;
    Stmt eraseAll_;
    // A write failed since the last save: the file may differ from memory until resync().
    bool needsResync_ = false;
    bool failureReported_ = false;
};

} // namespace engine
