#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr int kBusyTimeoutMs = 1000;
// Marks the file as ours so that another program's database is recognised as a foreign schema.
constexpr int kApplicationId = 0x53474b56;
constexpr int kSchemaVersion = 1;

// Files SQLite keeps next to the database; they belong to it and move with it.
constexpr std::array<const char*, 3> kSidecars = {"-wal", "-shm", "-journal"};

std::string createSchemaSql() {
    return "BEGIN IMMEDIATE;"
           "CREATE TABLE kv ("
           "  key BLOB PRIMARY KEY NOT NULL,"
           "  value INTEGER NOT NULL"
           "    CHECK (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
           ") WITHOUT ROWID;"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) + ";PRAGMA user_version = " + std::to_string(kSchemaVersion) +
           ";COMMIT;";
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    return fs::path(file.string() + suffix);
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool anyFileOfStore(const fs::path& file) {
    return pathExists(file) || std::any_of(kSidecars.begin(), kSidecars.end(),
                                           [&](const char* s) { return pathExists(withSuffix(file, s)); });
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// A rename or a newly created file is only durable once its directory entry is.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// Log lines stay one line: control characters in keys or SQLite messages are escaped, long text cut.
std::string printable(std::string_view text) {
    constexpr size_t kMaxLength = 200;
    std::string out;
    for (char c : text.substr(0, kMaxLength)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    if (text.size() > kMaxLength) out += "...";
    return out;
}

// SQLite's message, with the system's reason where there is one ("disk I/O error" is often a full disk).
std::string errorText(sqlite3* db) {
    std::string text = printable(sqlite3_errmsg(db));
    if (int code = sqlite3_system_errno(db); code != 0) text += ": " + std::string(std::strerror(code));
    return text;
}

bool bindKey(sqlite3_stmt* stmt, std::string_view key) {
    // A null pointer would bind SQL NULL; the empty key is a zero-length blob.
    const char* data = key.empty() ? "" : key.data();
    return sqlite3_bind_blob64(stmt, 1, data, key.size(), SQLITE_STATIC) == SQLITE_OK;
}

// First column of the first row of a one-row query, or the error code.
int queryInt(sqlite3* db, const char* sql, sqlite3_int64& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// SQLITE_OK when the database can be read at all (a WAL database without its shared memory cannot).
int readCheck(sqlite3* db) {
    sqlite3_int64 ignored = 0;
    return queryInt(db, "SELECT count(*) FROM sqlite_schema", ignored);
}

// The integrity check also reports rows whose value breaks the table's rules; those are values of the
// wrong kind, read and skipped one by one, not a damaged file.
bool onlyValueProblems(std::string_view report) {
    while (!report.empty()) {
        size_t end = std::min(report.find('\n'), report.size());
        std::string_view line = report.substr(0, end);
        if (!line.starts_with("CHECK constraint failed in kv") && !line.starts_with("NULL value in kv."))
            return false;
        report.remove_prefix(std::min(end + 1, report.size()));
    }
    return true;
}

bool emptyOrMissing(const fs::path& path) {
    std::error_code ec;
    return !pathExists(path) || fs::file_size(path, ec) == 0;
}

// "file:" URI that opens the file as unchanging: no locks, no shared memory, no journal.
std::string immutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

} // namespace

void KeyValueStore::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void KeyValueStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

KeyValueStore::KeyValueStore(fs::path file, Log& log) : file_(std::move(file)), log_(&log) {}

KeyValueStore::~KeyValueStore() {
    const bool pending = needsResync_ || clearFirst_ || !changes_.empty();
    if (waiting_ && pending && !reopen(true)) {
        log_->error("Progress store " + file_.string() + ": could not save (" + waitingReason_ +
                    "); the changes not yet written are lost");
        return;
    }
    if (!db_) return;
    if (std::string failure = flush(true); !failure.empty())
        log_->error("Progress store " + file_.string() + ": could not save (" + failure +
                    "); the changes not yet written are lost");
}

fs::path KeyValueStore::defaultDataDir() {
    if (const char* dir = std::getenv("GAME_DATA_DIR"); dir && *dir) return dir;
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "storygame";
    // Without any home directory the working directory stands in for it.
    return fs::path(homeDirectory()) / ".local" / "share" / "storygame";
}

fs::path KeyValueStore::defaultFile(const fs::path& dataDir) {
    return dataDir / "progress.db";
}

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory(Log& log) {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(fs::path(), log));
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& file, Log& log) {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, log));
    const std::string name = file.string();
    const std::string lost = "; progress will not be kept";

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        log.error("Could not create progress store " + name + " (cannot create directory " +
                  file.parent_path().string() + ": " + ec.message() + ")" + lost);
        return store;
    }

    // The store lives in its data folder: a link there that leads out of it is never opened,
    // so nothing outside is written through it, and it is never moved aside or removed.
    if (fs::is_symlink(file, ec)) {
        fs::path folder = fs::weakly_canonical(file.parent_path(), ec);
        fs::path target = ec ? fs::path() : fs::weakly_canonical(file, ec);
        auto inside = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
        if (ec || inside.first != folder.end()) {
            log.error("Progress store " + name + " is a link to " +
                      (ec ? std::string("a place that cannot be resolved (") + ec.message() + ")"
                          : target.string()) +
                      ", outside its folder " + folder.string() + "; it is left as it is" + lost);
            return store;
        }
    }

    const bool existed = anyFileOfStore(file);
    bool creating = !existed;
    Attempt attempt = attemptOpen(file, Mode::Write, true);
    if (attempt.outcome == Outcome::Unusable && existed) {
        fs::path movedTo;
        if (std::string error = moveAside(file, movedTo); !error.empty()) {
            log.error("Progress store " + name + " is unusable (" + attempt.reason +
                      ") and could not be moved aside (" + error + ")" + lost);
            return store;
        }
        log.warning("Progress store " + name + " is unusable (" + attempt.reason + "); moved it to " +
                    movedTo.string() + " and started a fresh store");
        creating = true;
        attempt = attemptOpen(file, Mode::Write, true);
    }

    switch (attempt.outcome) {
    case Outcome::Ok:
        store->reportSkipped(attempt);
        store->adopt(attempt);
        if (creating) syncDirectory(file.parent_path());
        break;
    case Outcome::InUse:
    case Outcome::Unavailable:
        store->waitForFile(attempt, creating);
        break;
    case Outcome::ReadOnly: {
        // The progress in it is still the player's: show it, and say once that changes are not kept.
        Attempt reading = attemptOpen(file, Mode::Read, true);
        if (reading.outcome != Outcome::Ok) {
            log.error("Progress store " + name + " is read-only (" + attempt.reason +
                      ") and cannot be read (" + reading.reason + ")" + lost);
            break;
        }
        store->reportSkipped(reading);
        store->values_ = std::move(reading.values);
        store->readOnly_ = true;
        log.warning("Progress store " + name + " is read-only (" + attempt.reason +
                    "); its progress is shown, but changes will not be kept");
        break;
    }
    case Outcome::Newer: {
        // An older game must never write over what a newer one kept: read it, leave it as it is.
        store->readOnly_ = true;
        const std::string what =
            "Progress store " + name + " was written by a newer version of the game (" + attempt.reason + ")";
        Attempt reading = attemptOpen(file, Mode::Read, true);
        if (reading.outcome != Outcome::Ok) {
            log.warning(what + " and this version cannot read it (" + reading.reason +
                        "); it is left as it is, and changes will not be kept");
            break;
        }
        store->reportSkipped(reading);
        store->values_ = std::move(reading.values);
        log.warning(what +
                    "; its progress is shown and the file left as it is, but changes will not be kept");
        break;
    }
    case Outcome::Unusable:
    case Outcome::CannotCreate:
        log.error(std::string(creating ? "Could not create" : "Could not open") + " progress store " + name +
                  " (" + attempt.reason + ")" + lost);
        break;
    }
    return store;
}

void KeyValueStore::waitForFile(const Attempt& attempt, bool creating) {
    waiting_ = true;
    waitingReason_ = attempt.reason;
    const std::string name = file_.string();
    const std::string kept = "changes are kept in memory only, until the file can be written";
    if (creating) {
        log_->error("Could not create progress store " + name + " (" + attempt.reason + "); " + kept);
        return;
    }
    const std::string what =
        attempt.outcome == Outcome::InUse
            ? "Progress store " + name + " is in use by another process (" + attempt.reason + ")"
            : "Progress store " + name + " cannot be written (" + attempt.reason + ")";
    Attempt reading = attemptOpen(file_, Mode::Read, false);
    if (reading.outcome != Outcome::Ok) {
        log_->error(what + " and cannot be read now (" + reading.reason + "); it is left as it is, and " +
                    kept);
        return;
    }
    reportSkipped(reading);
    values_ = std::move(reading.values);
    log_->error(what + "; its progress is shown, and " + kept);
}

bool KeyValueStore::reopen(bool wait) {
    Attempt attempt = attemptOpen(file_, Mode::Write, wait);
    if (attempt.outcome == Outcome::Newer) {
        // A newer game took the file over meanwhile: it is never written from here.
        waiting_ = false;
        readOnly_ = true;
        changes_.clear();
        clearFirst_ = false;
        log_->warning("Progress store " + file_.string() + " was written by a newer version of the game (" +
                      attempt.reason + "); changes will not be kept");
        return false;
    }
    if (attempt.outcome != Outcome::Ok) {
        waitingReason_ = attempt.reason;
        return false;
    }
    // The game's changes go over what the file holds now; keys it did not touch keep the file's values.
    if (clearFirst_) attempt.values.clear();
    for (const auto& [key, value] : changes_) {
        if (value)
            attempt.values[key] = *value;
        else
            attempt.values.erase(key);
    }
    adopt(attempt);
    waiting_ = false;
    waitingReason_.clear();
    log_->info("Progress store " + file_.string() +
               " can be written again; the changes kept in memory are written");
    return true;
}

void KeyValueStore::reportSkipped(const Attempt& attempt) {
    if (attempt.skipped.empty()) return;
    constexpr size_t kNamed = 5;
    std::string keys;
    for (size_t i = 0; i < attempt.skipped.size() && i < kNamed; ++i)
        keys += (i ? ", \"" : "\"") + printable(attempt.skipped[i]) + "\"";
    if (attempt.skipped.size() > kNamed)
        keys += " and " + std::to_string(attempt.skipped.size() - kNamed) + " more";
    log_->warning("Progress store " + file_.string() + ": skipped " + std::to_string(attempt.skipped.size()) +
                  (attempt.skipped.size() == 1 ? " value that is" : " values that are") +
                  " not a 32-bit integer (key " + keys + "); every other value is kept");
}

KeyValueStore::Attempt KeyValueStore::attemptOpen(const fs::path& file, Mode mode, bool wait) {
    const bool readOnly = mode == Mode::Read;
    Attempt result;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw,
                             readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    Db db(raw);
    if (db) sqlite3_busy_timeout(db.get(), wait ? kBusyTimeoutMs : 0);
    // A WAL file needs its shared-memory file, which a read-only directory or a full disk cannot hold.
    // Without a WAL of frames or a journal the database file alone holds every value and can be read as
    // unchanging; never while another program holds it, which may be writing it.
    if (readOnly && rc == SQLITE_OK && emptyOrMissing(withSuffix(file, "-wal")) &&
        !pathExists(withSuffix(file, "-journal"))) {
        int check = readCheck(db.get());
        if (check != SQLITE_OK && (check & 0xff) != SQLITE_BUSY && (check & 0xff) != SQLITE_LOCKED) {
            db.reset();
            raw = nullptr;
            rc = sqlite3_open_v2(immutableUri(file).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
            db.reset(raw);
        }
    }

    auto fail = [&](Outcome outcome, std::string reason) {
        result.outcome = outcome;
        result.reason = std::move(reason);
        result.upsert.reset();
        result.erase.reset();
        result.eraseAll.reset();
        result.values.clear();
        result.skipped.clear();
        return std::move(result);
    };
    // Only a file known to be damaged or foreign is set aside. Another process holding the file, a lack
    // of memory or space, or an I/O error says nothing about its content: it is kept and tried again.
    auto classify = [&](int code) {
        switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::InUse;
        case SQLITE_READONLY:
            return Outcome::ReadOnly;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Outcome::Unusable;
        case SQLITE_CANTOPEN: {
            // Something other than a file in its place (a directory) never becomes a store.
            std::error_code ec;
            fs::file_status status = fs::status(file, ec);
            return fs::exists(status) && !fs::is_regular_file(status) ? Outcome::Unusable
                                                                      : Outcome::Unavailable;
        }
        default:
            return Outcome::Unavailable;
        }
    };
    auto failWith = [&](int code) {
        return fail(classify(code), db ? errorText(db.get()) : sqlite3_errstr(code));
    };

    if (rc != SQLITE_OK) return failWith(rc);
    sqlite3_extended_result_codes(db.get(), 1);
    // Until the file has passed every check, closing it must not checkpoint into it: a file that is
    // set aside keeps exactly the bytes it had.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!readOnly && sqlite3_db_readonly(db.get(), "main") == 1)
        return fail(Outcome::ReadOnly, "no write permission");

    std::string check;
    if (rc = queryText(db.get(), "PRAGMA quick_check", check); rc != SQLITE_OK) return failWith(rc);
    if (check != "ok" && !onlyValueProblems(check)) {
        // The report reads "*** in database main ***", then one problem per line: name the first.
        if (auto newline = check.find('\n'); check.starts_with("***") && newline != std::string::npos)
            check.erase(0, newline + 1);
        if (auto newline = check.find('\n'); newline != std::string::npos)
            check.replace(newline, std::string::npos, " and more");
        return fail(Outcome::Unusable, "integrity check failed: " + printable(check));
    }

    // Everything is read before anything is written, so a foreign database is left untouched.
    sqlite3_int64 applicationId = 0;
    sqlite3_int64 version = 0;
    sqlite3_int64 objects = 0;
    if (rc = queryInt(db.get(), "PRAGMA application_id", applicationId); rc != SQLITE_OK) return failWith(rc);
    if (rc = queryInt(db.get(), "PRAGMA user_version", version); rc != SQLITE_OK) return failWith(rc);
    if (rc = queryInt(db.get(), "SELECT count(*) FROM sqlite_schema", objects); rc != SQLITE_OK)
        return failWith(rc);
    const bool fresh = applicationId == 0 && version == 0 && objects == 0;
    if (!fresh && applicationId != kApplicationId)
        return fail(Outcome::Unusable,
                    "not a progress store: application id " + std::to_string(applicationId));
    const std::string versions =
        "store version " + std::to_string(version) + ", this game knows " + std::to_string(kSchemaVersion);
    if (!fresh && version > kSchemaVersion && !readOnly) return fail(Outcome::Newer, versions);
    if (!fresh && version < kSchemaVersion) return fail(Outcome::Unusable, "unsupported " + versions);

    auto prepare = [&](const char* sql, Stmt& stmt) {
        sqlite3_stmt* prepared = nullptr;
        int code = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        stmt.reset(prepared);
        return code;
    };
    // A statement that does not fit the table is a wrong schema; any other failure (memory) passes.
    auto failPrepare = [&](int code) {
        if ((code & 0xff) != SQLITE_ERROR) return failWith(code);
        return fail(Outcome::Unusable, "wrong schema: " + printable(sqlite3_errmsg(db.get())));
    };
    // The values are read before anything is written (the journal mode too), so a file that is set
    // aside keeps exactly the bytes it had. A single value of another kind is left out and reported,
    // not taken for a damaged file.
    if (!fresh) {
        Stmt select;
        if (rc = prepare("SELECT key, value FROM kv", select); rc != SQLITE_OK) return failPrepare(rc);
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select.get(), 0));
            std::string key(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(select.get(), 0)));
            sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
            if (sqlite3_column_type(select.get(), 0) == SQLITE_NULL ||
                sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER ||
                value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
                result.skipped.push_back(std::move(key));
                continue;
            }
            result.values[std::move(key)] = static_cast<int32_t>(value);
        }
        if (rc != SQLITE_DONE) return failWith(rc);
    }
    if (readOnly) {
        result.db = std::move(db);
        return result;
    }

    std::string journal;
    if (rc = queryText(db.get(), "PRAGMA journal_mode = WAL", journal); rc != SQLITE_OK) return failWith(rc);
    // Without WAL (a file system without shared memory) every commit has to be synced instead.
    const char* sync = journal == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
    if (rc = sqlite3_exec(db.get(), sync, nullptr, nullptr, nullptr); rc != SQLITE_OK) return failWith(rc);
    if (fresh) {
        if (rc = sqlite3_exec(db.get(), createSchemaSql().c_str(), nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
            std::string reason = sqlite3_errmsg(db.get());
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            // Failing to set up an empty file means the location is unusable, not the file.
            Outcome outcome = classify(rc);
            return fail(outcome == Outcome::Unusable ? Outcome::CannotCreate : outcome, std::move(reason));
        }
    }

    if (rc = prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                     result.upsert);
        rc != SQLITE_OK)
        return failPrepare(rc);
    if (rc = prepare("DELETE FROM kv WHERE key = ?1", result.erase); rc != SQLITE_OK) return failWith(rc);
    if (rc = prepare("DELETE FROM kv", result.eraseAll); rc != SQLITE_OK) return failWith(rc);

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    result.db = std::move(db);
    return result;
}

std::string KeyValueStore::moveAside(const fs::path& file, fs::path& movedTo) {
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    fs::path target;
    // Never overwrite an earlier set-aside file, e.g. from a second failure within the same second.
    for (int n = 0; n < 1000 && target.empty(); ++n) {
        fs::path candidate = n == 0 ? base : base + "-" + std::to_string(n);
        if (!anyFileOfStore(candidate)) target = candidate;
    }
    if (target.empty()) return "no free name next to " + base;

    std::error_code ec;
    if (pathExists(file)) {
        fs::rename(file, target, ec);
        if (ec) return "cannot rename to " + target.string() + ": " + ec.message();
    }
    for (const char* suffix : kSidecars) {
        if (!pathExists(withSuffix(file, suffix))) continue;
        fs::rename(withSuffix(file, suffix), withSuffix(target, suffix), ec);
        // A journal left behind would be read into the fresh store, so this stops the fresh start too.
        if (ec) return "cannot rename " + withSuffix(file, suffix).string() + ": " + ec.message();
    }
    syncDirectory(file.parent_path());
    movedTo = target;
    return {};
}

void KeyValueStore::adopt(Attempt& attempt) {
    db_ = std::move(attempt.db);
    values_ = std::move(attempt.values);
    upsert_ = std::move(attempt.upsert);
    erase_ = std::move(attempt.erase);
    eraseAll_ = std::move(attempt.eraseAll);
}

int32_t KeyValueStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool KeyValueStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void KeyValueStore::setInt(std::string_view key, int32_t value) {
    if (auto it = values_.find(key); it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(key), value);
    if (!db_ && !waiting_) return;
    if (auto it = changes_.find(key); it != changes_.end())
        it->second = value;
    else
        changes_.emplace(std::string(key), value);
}

void KeyValueStore::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    if (!db_ && !waiting_) return;
    if (auto it = changes_.find(key); it != changes_.end())
        it->second.reset();
    else
        changes_.emplace(std::string(key), std::nullopt);
}

void KeyValueStore::deleteAll() {
    values_.clear();
    if (!db_ && !waiting_) return;
    changes_.clear();
    clearFirst_ = true;
}

void KeyValueStore::commit() {
    // A file that could not be opened is tried again only when there is something to write; trying does
    // not wait for another program, so a frame is never held up.
    if (waiting_ && (clearFirst_ || !changes_.empty()) && !reopen(false)) return;
    if (!db_) return;
    std::string failure = flush(false);
    if (failure.empty()) {
        failureReported_ = false;
        return;
    }
    // One line per run of failures: a full disk must not flood the log with one line per frame.
    if (failureReported_) return;
    failureReported_ = true;
    log_->error("Progress store " + file_.string() + ": could not write (" + failure +
                "); changes are kept in memory only, and every later commit tries again");
}

void KeyValueStore::save() {
    if (waiting_ && (clearFirst_ || !changes_.empty()) && !reopen(true)) {
        log_->error("Progress store " + file_.string() + ": could not save (" + waitingReason_ +
                    "); changes are kept in memory only");
        return;
    }
    if (!db_) return;
    if (std::string failure = flush(true); !failure.empty()) {
        log_->error("Progress store " + file_.string() + ": could not save (" + failure + ")");
        return;
    }
    failureReported_ = false;
    // FULL syncs the WAL, copies it into the database file and syncs that: every commit so far is
    // on disk, and the WAL can start over at its beginning with the next write.
    int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK)
        log_->error("Progress store " + file_.string() + ": could not save (" + errorText(db_.get()) + ")");
}

std::vector<std::string> KeyValueStore::keys() const {
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& [key, value] : values_)
        result.push_back(key);
    std::sort(result.begin(), result.end());
    return result;
}

bool KeyValueStore::step(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

std::string KeyValueStore::flush(bool wait) {
    if (!needsResync_ && !clearFirst_ && changes_.empty()) return {};
    sqlite3* db = db_.get();
    // A frame never waits for another program holding the file: the changes stay in memory and
    // the next commit tries again. A save waits a little.
    sqlite3_busy_timeout(db, wait ? kBusyTimeoutMs : 0);
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              (needsResync_ ? rewriteAll() : writeChanges()) &&
              sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        needsResync_ = false;
        clearFirst_ = false;
        changes_.clear();
        return {};
    }
    std::string message = errorText(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Memory holds the truth; the next attempt rewrites the file from it as a whole.
    needsResync_ = true;
    clearFirst_ = false;
    changes_.clear();
    return message;
}

bool KeyValueStore::writeChanges() {
    if (clearFirst_ && !step(eraseAll_.get())) return false;
    for (const auto& [key, value] : changes_) {
        sqlite3_stmt* stmt = value ? upsert_.get() : erase_.get();
        if (!bindKey(stmt, key) || (value && sqlite3_bind_int(stmt, 2, *value) != SQLITE_OK) || !step(stmt))
            return false;
    }
    return true;
}

bool KeyValueStore::rewriteAll() {
    if (!step(eraseAll_.get())) return false;
    for (const auto& [key, value] : values_)
        if (!bindKey(upsert_.get(), key) || sqlite3_bind_int(upsert_.get(), 2, value) != SQLITE_OK ||
            !step(upsert_.get()))
            return false;
    return true;
}

} // namespace engine
