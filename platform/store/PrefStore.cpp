#include "platform/store/PrefStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/engine/LogText.h"
#include "platform/os/PrivateFiles.h"
#include "platform/store/BrowserStorage.h"

namespace {
// Marks a SQLite file as ours ("MARM"), so that another program's database is never taken for a store.
constexpr int64_t storeApplicationId = 0x4D41524D;
constexpr int schemaVersion = 1;
constexpr int busyTimeoutMs = 250;

// Resets a statement and drops its bindings when a call is done with it, whatever path it leaves by.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

// The stored value as a 32-bit integer, if it is one.
std::optional<int32_t> columnInt32(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(statement, column);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// Runs a one-row query and returns its first column as text; nullopt on failure.
std::optional<std::string> queryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
    std::optional<std::string> result;
    if (sqlite3_step(statement) == SQLITE_ROW) result = columnText(statement, 0);
    sqlite3_finalize(statement);
    return result;
}

std::optional<int64_t> queryInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
    std::optional<int64_t> result;
    if (sqlite3_step(statement) == SQLITE_ROW) result = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return result;
}

bool isNoSpace(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// When SQLite's last failure came from the disk rather than the file, says so: a full disk (or a file that
// may grow no more) keeps a good store from opening, and must not read as a broken one.
std::optional<std::string> diskProblem(sqlite3* db) {
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    const int error = sqlite3_system_errno(db);
    if (primary == SQLITE_FULL ||
        ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && isNoSpace(error)))
        return std::string("the disk is full (") + (error ? std::strerror(error) : sqlite3_errmsg(db)) +
               "); the store is left as it is";
    if (primary == SQLITE_IOERR)
        return std::string("the disk failed to read or write it (") + sqlite3_errmsg(db) +
               "); the store is left as it is";
    return std::nullopt;
}

std::string notAStoreUnlessTheDisk(sqlite3* db) {
    return diskProblem(db).value_or(std::string("not a preference store (") + sqlite3_errmsg(db) + ")");
}

// A path as a SQLite URI, which is how flags like immutable are given.
std::string fileUri(const std::filesystem::path& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}
// A store left by an earlier version may be readable by others; once it is known to be ours, it and the
// files beside it (SQLite makes new ones in its likeness) become the player's alone.
void makePrivate(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path path = file.string() + suffix;
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored)) PrivateFiles::makePrivate(path);
    }
}
}  // namespace

struct PrefStore::Connection {
    explicit Connection(sqlite3* handle) : db(handle) {}
    ~Connection() { sqlite3_close_v2(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* db;
};

void PrefStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PrefStore::PrefStore(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::open(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<PrefStore> {
        const std::string line = "store: cannot open " + LogText::shown(file.string(), 240) + ": " + why;
        if (error) {
            *error = line;
        } else {
            Log::write(line);
        }
        return nullptr;
    };
    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored)) return fail("it is a directory");
    // A missing folder is made here; if that fails, opening the file below says why.
    if (file.has_parent_path()) PrivateFiles::createFolders(file.parent_path(), ignored);

    // Decide on a view that can't change anything before opening for writing: merely opening another
    // program's database for writing and closing it again would fold its write-ahead log into it.
    if (std::filesystem::exists(file, ignored)) {
        if (const auto why = whyNotAStoreFile(file)) return fail(*why);
    } else {
        // Made here rather than by SQLite, for the player alone: SQLite gives its -wal and -shm the mode of
        // the database. If that fails, opening the file below says why.
        PrivateFiles::createEmpty(file);
    }

    sqlite3* handle = nullptr;
    const int opened =
        sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto connection = std::make_unique<Connection>(handle);  // a failed open still needs its close
    sqlite3* db = connection->db;
    if (opened != SQLITE_OK) return fail(db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_extended_result_codes(db, 1);

    bool fresh = false;
    if (const auto why = whyNotAStore(db, &fresh)) return fail(*why);
    makePrivate(file);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    const auto journal = queryText(db, "PRAGMA journal_mode=WAL");
    // In WAL mode NORMAL syncs at checkpoints only: a commit survives a killed process, and a power cut can
    // cost the last commits but never corrupts the file.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (fresh && !createSchema(db)) {
        if (const auto disk = diskProblem(db)) return fail("cannot create the store: " + *disk);
        return fail(std::string("cannot create the store (") + sqlite3_errmsg(db) + ")");
    }

    std::unique_ptr<PrefStore> store(new PrefStore(std::move(connection)));
    std::string why;
    if (!store->prepareAll(&why))
        return fail(diskProblem(db).value_or("not a preference store (" + why + ")"));
    if (!journal || *journal != "wal") {
        Log::write("store: " + LogText::shown(file.string(), 240) +
                   " runs without a write-ahead log; sets may fail");
    }
    return store;
}

// Only reads. An empty database is a store not made yet.
std::optional<std::string> PrefStore::whyNotAStore(sqlite3* db, bool* fresh) {
    const auto applicationId = queryInt(db, "PRAGMA application_id");
    const auto schemaObjects = queryInt(db, "SELECT count(*) FROM sqlite_master");
    if (!applicationId || !schemaObjects) return notAStoreUnlessTheDisk(db);
    *fresh = *applicationId == 0 && *schemaObjects == 0;
    if (*fresh) return std::nullopt;
    if (*applicationId != storeApplicationId) return "not a preference store (a database of another program)";
    const auto check = queryText(db, "PRAGMA quick_check(1)");
    if (!check)
        if (const auto disk = diskProblem(db)) return disk;
    if (!check || *check != "ok")
        return "the store is corrupted (" + check.value_or(sqlite3_errmsg(db)) + ")";
    sqlite3_stmt* statement = nullptr;
    const bool hasTable =
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &statement, nullptr) == SQLITE_OK;
    sqlite3_finalize(statement);
    if (!hasTable) return "not a preference store (it has no table of preferences)";
    return std::nullopt;
}

// whyNotAStore on a view of the file that leaves it and everything beside it as it is. SQLite's read-only
// mode still writes the shared-memory index beside a database in WAL mode, and creates it when missing, so:
// without a log, the file is read as immutable; with a log, which may hold changes the file lacks yet, a
// private copy of the two is read instead.
std::optional<std::string> PrefStore::whyNotAStoreFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path log = file.string() + "-wal";
    const bool hasLog = std::filesystem::file_size(log, ec) > 0 && !ec;
    std::filesystem::path copyDir;
    std::string uri;
    int flags = SQLITE_OPEN_URI;
    if (hasLog) {
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "mergearmy-store-XXXXXX").string();
        if (ec || ::mkdtemp(pattern.data()) == nullptr)
            return "cannot look at the store (no temporary folder)";
        copyDir = pattern;
        std::filesystem::copy_file(file, copyDir / "prefs.db", ec);
        if (!ec) std::filesystem::copy_file(log, copyDir / "prefs.db-wal", ec);
        if (ec) {
            const bool full = isNoSpace(ec.value());
            std::filesystem::remove_all(copyDir, ec);
            return full ? "the disk of the temporary folder is full" : "cannot be read";
        }
        uri = fileUri(copyDir / "prefs.db");
        flags |= SQLITE_OPEN_READWRITE;
    } else {
        uri = fileUri(file) + "?immutable=1";
        flags |= SQLITE_OPEN_READONLY;
    }
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(uri.c_str(), &handle, flags, nullptr);
    std::optional<std::string> why;
    if (opened != SQLITE_OK) {
        why = handle ? sqlite3_errmsg(handle) : "out of memory";
    } else {
        bool fresh = false;
        why = whyNotAStore(handle, &fresh);
    }
    sqlite3_close_v2(handle);
    if (!copyDir.empty()) std::filesystem::remove_all(copyDir, ec);
    return why;
}

bool PrefStore::createSchema(sqlite3* db) {
    const std::string sql = std::string("BEGIN;") +
                            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                            "WITHOUT ROWID;" +
                            "PRAGMA application_id=" + std::to_string(storeApplicationId) + ";" +
                            "PRAGMA user_version=" + std::to_string(schemaVersion) + ";" + "COMMIT;";
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

PrefStore::Statement PrefStore::prepare(const char* sql, std::string* error) const {
    sqlite3_stmt* statement = nullptr;
    const unsigned flags = SQLITE_PREPARE_PERSISTENT;
    if (sqlite3_prepare_v3(connection_->db, sql, -1, flags, &statement, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(connection_->db);
    }
    return Statement(statement);
}

bool PrefStore::prepareAll(std::string* error) {
    select_ = prepare("SELECT value FROM prefs WHERE key = ?1", error);
    upsert_ = prepare("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", error);
    remove_ = prepare("DELETE FROM prefs WHERE key = ?1", error);
    removeAll_ = prepare("DELETE FROM prefs", error);
    selectAll_ = prepare("SELECT key, value FROM prefs ORDER BY key", error);
    return select_ && upsert_ && remove_ && removeAll_ && selectAll_;
}

bool PrefStore::has(const std::string& key) const {
    StatementUse use(select_.get());
    return findValue(key, "has");
}

int32_t PrefStore::getInt(const std::string& key, int32_t def) const {
    StatementUse use(select_.get());
    if (!findValue(key, "getInt")) return def;
    return columnInt32(select_.get(), 0).value_or(def);
}

std::string PrefStore::getString(const std::string& key, const std::string& def) const {
    StatementUse use(select_.get());
    if (!findValue(key, "getString") || sqlite3_column_type(select_.get(), 0) != SQLITE_TEXT) return def;
    return columnText(select_.get(), 0);
}

// Steps the select to the key's row; false when the key is missing or the read failed (logged).
bool PrefStore::findValue(const std::string& key, const char* what) const {
    const int step = bindText(select_.get(), 1, key) ? sqlite3_step(select_.get()) : SQLITE_TOOBIG;
    if (step == SQLITE_ROW) return true;
    if (step != SQLITE_DONE) logFailure(what, key);
    return false;
}

bool PrefStore::setInt(const std::string& key, int32_t value) {
    StatementUse use(upsert_.get());
    if (!bindText(upsert_.get(), 1, key) || sqlite3_bind_int(upsert_.get(), 2, value) != SQLITE_OK)
        return writeFailed(upsert_.get(), "setInt", key);
    return runWrite(upsert_.get(), "setInt", key);
}

bool PrefStore::setString(const std::string& key, const std::string& value) {
    StatementUse use(upsert_.get());
    if (!bindText(upsert_.get(), 1, key) || !bindText(upsert_.get(), 2, value))
        return writeFailed(upsert_.get(), "setString", key);
    return runWrite(upsert_.get(), "setString", key);
}

void PrefStore::deleteKey(const std::string& key) {
    StatementUse use(remove_.get());
    if (!bindText(remove_.get(), 1, key)) {
        writeFailed(remove_.get(), "deleteKey", key);
        return;
    }
    runWrite(remove_.get(), "deleteKey", key);
}

void PrefStore::deleteAll() {
    StatementUse use(removeAll_.get());
    runWrite(removeAll_.get(), "deleteAll", "");
}

std::vector<PrefStore::Entry> PrefStore::all() const {
    std::vector<Entry> entries;
    sqlite3_stmt* statement = selectAll_.get();
    StatementUse use(statement);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        Entry entry{columnText(statement, 0), false, 0, {}};
        if (const auto number = columnInt32(statement, 1)) {
            entry.isInt = true;
            entry.intValue = *number;
        } else if (sqlite3_column_type(statement, 1) == SQLITE_TEXT) {
            entry.stringValue = columnText(statement, 1);
        } else {
            continue;  // no value of ours; getInt and getString give their defaults for it too
        }
        entries.push_back(std::move(entry));
    }
    if (step != SQLITE_DONE) logFailure("all", "");
    return entries;
}

void PrefStore::begin() {
    ++batchDepth_;
}

bool PrefStore::commit() {
    assert(batchDepth_ > 0 && "commit without begin");
    if (batchDepth_ == 0) return false;
    if (--batchDepth_ > 0) return !batchFailed_;
    bool ok = !batchFailed_;
    batchFailed_ = false;
    if (transactionOpen_) {
        transactionOpen_ = false;
        if (sqlite3_exec(connection_->db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            committed();
        } else {
            logFailure("commit", "", "; the batch is undone");
            if (!sqlite3_get_autocommit(connection_->db))
                sqlite3_exec(connection_->db, "ROLLBACK", nullptr, nullptr, nullptr);
            ok = false;
        }
    }
    return ok;
}

// Outside a batch the statement is its own transaction, committed to the log before sqlite3_step returns;
// inside one it joins the batch's transaction, which its first write opens.
bool PrefStore::runWrite(sqlite3_stmt* statement, const std::string& what, const std::string& key) {
    const bool inBatch = batchDepth_ > 0;
    if (inBatch && (batchFailed_ || (!transactionOpen_ && !openTransaction(what, key)))) return false;
    if (sqlite3_step(statement) != SQLITE_DONE) return writeFailed(statement, what, key);
    if (!inBatch) committed();
    return true;
}

// Alone, a failed write changes nothing; in a batch it undoes the whole batch.
bool PrefStore::writeFailed(sqlite3_stmt* statement, const std::string& what, const std::string& key) {
    if (batchDepth_ == 0) {
        logFailure(what, key);
        return false;
    }
    if (batchFailed_) return false;  // said once for the batch
    logFailure(what, key, "; the writes of its batch are undone");
    sqlite3_reset(statement);  // a statement left running would keep the rollback from ending it
    abandonBatch();
    return false;
}

bool PrefStore::openTransaction(const std::string& what, const std::string& key) {
    if (sqlite3_exec(connection_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        transactionOpen_ = true;
        return true;
    }
    logFailure(what, key, "; the writes of its batch are refused");
    batchFailed_ = true;
    return false;
}

void PrefStore::abandonBatch() {
    // Some failures (a full disk, an I/O error) roll the transaction back by themselves.
    if (!sqlite3_get_autocommit(connection_->db))
        sqlite3_exec(connection_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    transactionOpen_ = false;
    batchFailed_ = true;
}

void PrefStore::committed() {
    BrowserStorage::persist();
}

void PrefStore::logFailure(const std::string& what, const std::string& key, const char* outcome) const {
    const std::string shown = logKeyFilter_ ? logKeyFilter_(key) : key;
    const std::string subject = key.empty() ? what : what + " \"" + LogText::shown(shown) + "\"";
    Log::write("store: " + subject + " failed: " + sqlite3_errmsg(connection_->db) + outcome);
}
