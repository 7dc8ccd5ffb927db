#include "server/PostgresStorage.h"

#include <memory>

#include "server/BatchPlan.h"
#include "server/PqLibrary.h"
#include "server/Sha256.h"

namespace {

// Servers starting together take turns (the lock), since CREATE ... IF NOT EXISTS can still collide.
const char* const schema = R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(7305142);
CREATE TABLE IF NOT EXISTS batches (
  install TEXT NOT NULL, stream TEXT NOT NULL, range_from BIGINT NOT NULL, range_to BIGINT NOT NULL,
  event_count BIGINT NOT NULL, received_at BIGINT NOT NULL, PRIMARY KEY (install, stream, range_from));
CREATE TABLE IF NOT EXISTS events (
  install TEXT NOT NULL, stream TEXT NOT NULL, range_from BIGINT NOT NULL, range_to BIGINT NOT NULL,
  seq INTEGER NOT NULL, time TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL,
  PRIMARY KEY (install, stream, range_from, seq));
CREATE TABLE IF NOT EXISTS exposures (
  experiment TEXT NOT NULL, install TEXT NOT NULL, variant TEXT NOT NULL, first_at BIGINT NOT NULL,
  PRIMARY KEY (experiment, install));
COMMIT;
)sql";

// A query's answer, cleared when it goes.
using Answer = std::unique_ptr<PGresult, decltype(&PQclear)>;

// libpq, or StorageUnavailable saying why it can't be had.
const PqLibrary& libpq() {
    std::string problem;
    const PqLibrary* pq = PqLibrary::load(&problem);
    if (!pq) throw StorageUnavailable("the database cannot be reached (" + problem + ")");
    return *pq;
}

std::string problemOf(const PqLibrary& pq, PGconn* connection) {
    // libpq's message names the server's address at times: keep only its first words.
    std::string message = connection ? pq.errorMessage(connection) : "out of memory";
    const size_t end = message.find_first_of("\n\"");
    if (end != std::string::npos) message.resize(end);
    if (message.size() > 120) message.resize(120);
    return message;
}

// The advisory lock's key of an install's stream: the same on every server.
long long lockKey(const std::string& install, const std::string& stream) {
    const Sha256::Digest digest = Sha256::of(install + '\0' + stream);
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) key = key << 8 | digest[i];
    return static_cast<long long>(key);
}

// A value for a text[] parameter: every element quoted, with its quotes and backslashes escaped. It travels
// as a bound value like any other, never as SQL.
std::string textArray(const std::vector<const std::string*>& elements) {
    std::string literal = "{";
    for (const std::string* element : elements) {
        if (literal.size() > 1) literal += ',';
        literal += '"';
        for (char c : *element) {
            if (c == '"' || c == '\\') literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    return literal + "}";
}

}  // namespace

// A connection taken from the pool for one call, given back (or dropped, when broken) when it goes.
class PostgresStorage::Lease {
  public:
    explicit Lease(PostgresStorage& pool) : pool_(pool), pq_(pool.pq_) {
        std::unique_lock lock(pool.mutex_);
        pool.released_.wait(lock, [&] { return !pool.idle_.empty() || pool.unopened_ > 0; });
        if (!pool.idle_.empty()) {
            connection_ = pool.idle_.back();
            pool.idle_.pop_back();
            return;
        }
        --pool.unopened_;
        lock.unlock();
        try {
            connection_ = pool.connect();
        } catch (...) {
            std::lock_guard relock(pool.mutex_);
            ++pool.unopened_;
            pool.released_.notify_one();
            throw;
        }
    }
    ~Lease() {
        std::lock_guard lock(pool_.mutex_);
        if (pq_.status(connection_) == CONNECTION_OK && pq_.transactionStatus(connection_) == PQTRANS_IDLE) {
            pool_.idle_.push_back(connection_);
        } else {
            pq_.finish(connection_);
            ++pool_.unopened_;
        }
        pool_.released_.notify_one();
    }

    // Runs a parameterised statement; every value is sent as text, apart from the SQL.
    Answer run(const char* sql, const std::vector<std::string>& values, ExecStatusType expected) {
        std::vector<const char*> pointers;
        for (const std::string& value : values) pointers.push_back(value.c_str());
        return run(sql, pointers, expected);
    }
    // The same with values that may be NULL (a null pointer).
    Answer run(const char* sql, const std::vector<const char*>& values, ExecStatusType expected) {
        Answer answer(pq_.execParams(connection_, sql, static_cast<int>(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0),
                      pq_.clear);
        if (pq_.resultStatus(answer.get()) != expected)
            throw StorageUnavailable("the database refused (" + problemOf(pq_, connection_) + ")");
        return answer;
    }
    // Runs a query and hands its rows to `row` one at a time as they arrive, so that a large answer is
    // never held whole. Should `row` throw, the query is left running and the lease drops the connection.
    void eachRow(const char* sql, const std::vector<const char*>& values,
                 const std::function<void(const PGresult*)>& row) {
        if (!pq_.sendQueryParams(connection_, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0) ||
            !pq_.setSingleRowMode(connection_))
            throw StorageUnavailable("the database refused (" + problemOf(pq_, connection_) + ")");
        std::string problem;
        while (PGresult* next = pq_.getResult(connection_)) {
            const Answer answer(next, pq_.clear);
            const ExecStatusType status = pq_.resultStatus(next);
            if (status == PGRES_SINGLE_TUPLE && problem.empty())
                row(next);
            else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && problem.empty())
                problem = problemOf(pq_, connection_);
        }
        if (!problem.empty()) throw StorageUnavailable("the database refused (" + problem + ")");
    }
    // A statement without values (or several, the last one's answer counting).
    void command(const char* sql) {
        const Answer answer(pq_.exec(connection_, sql), pq_.clear);
        if (pq_.resultStatus(answer.get()) != PGRES_COMMAND_OK)
            throw StorageUnavailable("the database refused (" + problemOf(pq_, connection_) + ")");
    }
    void rollback() { pq_.clear(pq_.exec(connection_, "ROLLBACK")); }

  private:
    PostgresStorage& pool_;
    const PqLibrary& pq_;
    PGconn* connection_ = nullptr;
};

PostgresStorage::PostgresStorage(const std::string& url, int connections)
    : url_(url), pq_(libpq()), unopened_(connections) {
    Lease lease(*this);
    lease.command(schema);
}

PostgresStorage::~PostgresStorage() {
    for (PGconn* connection : idle_) pq_.finish(connection);
}

PGconn* PostgresStorage::connect() {
    // The address is expanded from the first value; the time limit comes after it, so it holds whatever
    // the address says.
    const char* keys[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* values[] = {url_.c_str(), "3", "mergearmy-server", nullptr};
    PGconn* connection = pq_.connectdbParams(keys, values, 1);
    if (pq_.status(connection) != CONNECTION_OK) {
        const std::string problem = problemOf(pq_, connection);
        pq_.finish(connection);
        throw StorageUnavailable("the database cannot be reached (" + problem + ")");
    }
    pq_.clear(pq_.exec(connection, "SET client_min_messages = warning"));
    return connection;
}

Storage::Result PostgresStorage::storeBatch(const CollectBatch& batch, int64_t receivedAt) {
    Lease lease(*this);
    const std::string from = std::to_string(batch.from), to = std::to_string(batch.to);
    try {
        lease.command("BEGIN");
        lease.run("SELECT pg_advisory_xact_lock($1::bigint)",
                  {std::to_string(lockKey(batch.install, batch.stream))}, PGRES_TUPLES_OK);
        const Answer ranges = lease.run(
            "SELECT range_from, range_to, event_count FROM batches WHERE install = $1 AND stream = $2 "
            "AND range_to > $3::bigint AND range_from < $4::bigint ORDER BY range_from",
            {batch.install, batch.stream, from, to}, PGRES_TUPLES_OK);
        std::vector<StoredRange> overlapping;
        for (int row = 0; row < pq_.ntuples(ranges.get()); ++row)
            overlapping.push_back({std::stoull(pq_.getvalue(ranges.get(), row, 0)),
                                   std::stoull(pq_.getvalue(ranges.get(), row, 1)),
                                   std::stoull(pq_.getvalue(ranges.get(), row, 2))});
        const BatchPlan plan =
            BatchPlan::decide(overlapping, batch.from, batch.to, batch.events.size(), batch.lineBytes);
        if (plan.action != BatchPlan::Action::Store) {
            lease.command("ROLLBACK");
            return {plan.action == BatchPlan::Action::Duplicate ? Outcome::Duplicate : Outcome::Conflict, 0};
        }
        size_t stored = 0;
        for (const BatchPiece& piece : plan.pieces) {
            // The piece's events travel as three arrays, taken apart by the database: one round trip.
            std::vector<const std::string*> times, names, params;
            for (size_t i = piece.first; i < piece.first + piece.count; ++i) {
                times.push_back(&batch.events[i].time);
                names.push_back(&batch.events[i].name);
                params.push_back(&batch.events[i].params);
            }
            const std::string pieceFrom = std::to_string(piece.from), pieceTo = std::to_string(piece.to);
            lease.run("INSERT INTO batches VALUES ($1, $2, $3::bigint, $4::bigint, $5::bigint, $6::bigint)",
                      {batch.install, batch.stream, pieceFrom, pieceTo, std::to_string(piece.count),
                       std::to_string(receivedAt)},
                      PGRES_COMMAND_OK);
            lease.run(
                "INSERT INTO events SELECT $1, $2, $3::bigint, $4::bigint, (t.ord - 1)::integer, t.time, "
                "t.name, t.params FROM unnest($5::text[], $6::text[], $7::text[]) WITH ORDINALITY AS "
                "t(time, name, params, ord)",
                {batch.install, batch.stream, pieceFrom, pieceTo, textArray(times), textArray(names),
                 textArray(params)},
                PGRES_COMMAND_OK);
            stored += piece.count;
        }
        lease.command("COMMIT");
        return {Outcome::Stored, stored};
    } catch (...) {
        lease.rollback();
        throw;
    }
}

void PostgresStorage::recordExposure(const std::string& experiment, const std::string& variant,
                                     const std::string& install, int64_t at) {
    Lease lease(*this);
    lease.run("INSERT INTO exposures VALUES ($1, $2, $3, $4::bigint) ON CONFLICT DO NOTHING",
              {experiment, install, variant, std::to_string(at)}, PGRES_COMMAND_OK);
}

std::vector<Exposure> PostgresStorage::exposures(const std::string& experiment) {
    Lease lease(*this);
    const Answer answer =
        lease.run("SELECT install, variant, first_at FROM exposures WHERE experiment = $1 ORDER BY install",
                  {experiment}, PGRES_TUPLES_OK);
    std::vector<Exposure> list;
    for (int row = 0; row < pq_.ntuples(answer.get()); ++row)
        list.push_back({pq_.getvalue(answer.get(), row, 0), pq_.getvalue(answer.get(), row, 1),
                        std::stoll(pq_.getvalue(answer.get(), row, 2))});
    return list;
}

void PostgresStorage::forEachEvent(const EventQuery& query,
                                   const std::function<void(const EventRow&)>& each) {
    Lease lease(*this);
    // A filter that is not wanted is switched off with a NULL: one fixed text whatever the query.
    const char* sql =
        "SELECT install, stream, range_from, range_to, seq, time, name, params FROM events "
        "WHERE ($1::text IS NULL OR install IN (SELECT install FROM exposures WHERE experiment = $1)) "
        "AND ($2::text IS NULL OR install = $2) AND ($3::text IS NULL OR stream = $3) "
        "ORDER BY install, stream, range_from, seq";
    std::vector<const char*> values;
    for (const std::optional<std::string>* filter : {&query.experiment, &query.install, &query.stream})
        values.push_back(*filter ? (*filter)->c_str() : nullptr);
    lease.eachRow(sql, values, [&](const PGresult* answer) {
        each({pq_.getvalue(answer, 0, 0), pq_.getvalue(answer, 0, 1), std::stoull(pq_.getvalue(answer, 0, 2)),
              std::stoull(pq_.getvalue(answer, 0, 3)), std::stoll(pq_.getvalue(answer, 0, 4)),
              pq_.getvalue(answer, 0, 5), pq_.getvalue(answer, 0, 6), pq_.getvalue(answer, 0, 7)});
    });
}
