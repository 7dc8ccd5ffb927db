/*
 * Keeps batches, events and exposures in three SQLite tables behind one connection and one mutex.
 * Each public operation takes the mutex, prepares a Statement, binds its values in order and steps
 * it. storeBatch does this inside a transaction: it reads the stored ranges, lets BatchPlan
 * decide, then writes or rolls back. Errors from preparing, binding and stepping end in fail(),
 * which throws StorageUnavailable, and Statements finalize themselves while the stack unwinds.
 */
#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include "server/BatchPlan.h"

namespace {

// IF NOT EXISTS lets the constructor run this on each open. The keys carry rules: one batches row
// per range start, events numbered by seq inside their range, and one exposure per experiment and
// install, which recordExposure relies on to keep the first.
const char* const schema = R"sql(
CREATE TABLE IF NOT EXISTS batches (
  install TEXT NOT NULL, stream TEXT NOT NULL, range_from INTEGER NOT NULL, range_to INTEGER NOT NULL,
  event_count INTEGER NOT NULL, received_at INTEGER NOT NULL, PRIMARY KEY (install, stream, range_from));
CREATE TABLE IF NOT EXISTS events (
  install TEXT NOT NULL, stream TEXT NOT NULL, range_from INTEGER NOT NULL, range_to INTEGER NOT NULL,
  seq INTEGER NOT NULL, time TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL,
  PRIMARY KEY (install, stream, range_from, seq));
CREATE TABLE IF NOT EXISTS exposures (
  experiment TEXT NOT NULL, install TEXT NOT NULL, variant TEXT NOT NULL, first_at INTEGER NOT NULL,
  PRIMARY KEY (experiment, install));
)sql";

int64_t signedOf(uint64_t value) {
    return static_cast<int64_t>(value);  // offsets are checked to fit when the batch is read
}

}  // namespace

// A prepared statement with its values bound by position; finalized when it goes.
class SqliteStorage::Statement {
  public:
    Statement(SqliteStorage& owner, const char* sql) : owner_(owner) {
        if (sqlite3_prepare_v2(owner.db_, sql, -1, &statement_, nullptr) != SQLITE_OK) owner.fail("prepare");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    // Positions come from the order of the calls: bound_ starts at 0 and is raised first, since
    // SQLite counts parameters from 1. SQLITE_TRANSIENT makes SQLite copy the text, so the
    // caller's string may go before step().
    Statement& bind(const std::string& text) {
        check(sqlite3_bind_text(statement_, ++bound_, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(const std::optional<std::string>& text) {
        if (text) return bind(*text);
        check(sqlite3_bind_null(statement_, ++bound_));
        return *this;
    }
    Statement& bind(int64_t value) {
        check(sqlite3_bind_int64(statement_, ++bound_, value));
        return *this;
    }
    // True while there is a row to read.
    bool step() {
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW) return true;
        if (code != SQLITE_DONE) owner_.fail("step");
        return false;
    }
    // Ready to bind and run again.
    void reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        // Without this the next row's first bind would go to position 7 of a six-value insert and
        // be refused.
        bound_ = 0;
    }
    int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) {
        // NULL reads as an empty string. The text is fetched before its byte count, so the count
        // is that of the UTF-8 form, and building from the count keeps embedded zero bytes.
        const auto* bytes = sqlite3_column_text(statement_, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                   static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }

  private:
    void check(int code) {
        if (code != SQLITE_OK) owner_.fail("bind");
    }
    SqliteStorage& owner_;
    sqlite3_stmt* statement_ = nullptr;
    int bound_ = 0;
};

SqliteStorage::SqliteStorage(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that has to be closed; its message is copied
        // first because closing frees it.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageUnavailable("the database file cannot be opened (" + why + ")");
    }
    sqlite3_busy_timeout(db_, 10000);
    try {
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=FULL");
        execute(schema);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteStorage::~SqliteStorage() {
    sqlite3_close(db_);
}

void SqliteStorage::execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("execute");
}

// Reads the connection's latest error, so it must be called before anything else uses the
// connection.
void SqliteStorage::fail(const char* what) {
    throw StorageUnavailable(std::string("the database refused (") + what + ": " + sqlite3_errmsg(db_) + ")");
}

Storage::Result SqliteStorage::storeBatch(const CollectBatch& batch, int64_t receivedAt) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock before reading the ranges, so another process can't store the same
    // range between the read and the write.
    execute("BEGIN IMMEDIATE");
    try {
        std::vector<StoredRange> overlapping;
        {
            // Ranges are half-open: with 0 to 100 stored, a batch from 100 to 200 finds nothing,
            // while one from 50 to 150 finds it. The inner scope finalizes this read before the
            // transaction goes on.
            Statement ranges(*this,
                             "SELECT range_from, range_to, event_count FROM batches WHERE install = ?1 AND "
                             "stream = ?2 AND range_to > ?3 AND range_from < ?4 ORDER BY range_from");
            ranges.bind(batch.install).bind(batch.stream).bind(signedOf(batch.from)).bind(signedOf(batch.to));
            while (ranges.step())
                overlapping.push_back({static_cast<uint64_t>(ranges.integer(0)),
                                       static_cast<uint64_t>(ranges.integer(1)),
                                       static_cast<uint64_t>(ranges.integer(2))});
        }
        const BatchPlan plan =
            BatchPlan::decide(overlapping, batch.from, batch.to, batch.events.size(), batch.lineBytes);
        if (plan.action != BatchPlan::Action::Store) {
            execute("ROLLBACK");
            return {plan.action == BatchPlan::Action::Duplicate ? Outcome::Duplicate : Outcome::Conflict, 0};
        }
        Statement range(*this, "INSERT INTO batches VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        Statement row(*this, "INSERT INTO events VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        size_t stored = 0;
        // A piece becomes one batches row and piece.count events, numbered from 0 within the
        // piece. With first 3 and count 2, events[3] and events[4] are stored as seq 0 and 1. A
        // key already present makes step() throw, which undoes the whole batch.
        for (const BatchPiece& piece : plan.pieces) {
            range.reset();
            range.bind(batch.install)
                .bind(batch.stream)
                .bind(signedOf(piece.from))
                .bind(signedOf(piece.to))
                .bind(static_cast<int64_t>(piece.count))
                .bind(receivedAt);
            range.step();
            for (size_t i = 0; i < piece.count; ++i) {
                const CollectedEvent& event = batch.events[piece.first + i];
                row.reset();
                row.bind(batch.install)
                    .bind(batch.stream)
                    .bind(signedOf(piece.from))
                    .bind(signedOf(piece.to))
                    .bind(static_cast<int64_t>(i))
                    .bind(event.time)
                    .bind(event.name)
                    .bind(event.params);
                row.step();
            }
            stored += piece.count;
        }
        execute("COMMIT");
        return {Outcome::Stored, stored};
    } catch (...) {
        // Called directly, not through execute(), so a refused rollback can't replace the error
        // being rethrown.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteStorage::recordExposure(const std::string& experiment, const std::string& variant,
                                   const std::string& install, int64_t at) {
    std::lock_guard lock(mutex_);
    Statement insert(*this, "INSERT INTO exposures VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING");
    // Bound in the order of the table's columns, which is not that of the parameters: install
    // comes before variant.
    insert.bind(experiment).bind(install).bind(variant).bind(at);
    insert.step();
}

std::vector<Exposure> SqliteStorage::exposures(const std::string& experiment) {
    std::lock_guard lock(mutex_);
    Statement select(
        *this, "SELECT install, variant, first_at FROM exposures WHERE experiment = ?1 ORDER BY install");
    select.bind(experiment);
    std::vector<Exposure> list;
    while (select.step()) list.push_back({select.text(0), select.text(1), select.integer(2)});
    return list;
}

// Rows are passed on as they are read, not collected first. The mutex stays held throughout, so
// the callback must not call this storage again, and other threads wait until the last row.
void SqliteStorage::forEachEvent(const EventQuery& query, const std::function<void(const EventRow&)>& each) {
    std::lock_guard lock(mutex_);
    // Each filter is either bound or switched off by a NULL: one fixed text, whatever the query.
    Statement select(*this,
                     "SELECT e.install, e.stream, e.range_from, e.range_to, e.seq, e.time, e.name, e.params "
                     "FROM events e WHERE (?1 IS NULL OR e.install IN "
                     "(SELECT install FROM exposures WHERE experiment = ?1)) "
                     "AND (?2 IS NULL OR e.install = ?2) AND (?3 IS NULL OR e.stream = ?3) "
                     "ORDER BY e.install, e.stream, e.range_from, e.seq");
    // An empty optional binds NULL, and the repeated uses of ?1 share one bind. With only install
    // set to "a", the first and third conditions are true through NULL and the second keeps that
    // install's rows.
    select.bind(query.experiment).bind(query.install).bind(query.stream);
    while (select.step()) {
        EventRow row{select.text(0),
                     select.text(1),
                     static_cast<uint64_t>(select.integer(2)),
                     static_cast<uint64_t>(select.integer(3)),
                     select.integer(4),
                     select.text(5),
                     select.text(6),
                     select.text(7)};
        each(row);
    }
}
