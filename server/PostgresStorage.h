#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "server/Storage.h"

struct pg_conn;
class PqLibrary;

// Storage in PostgreSQL through libpq, for one server or many on one database. A small pool of
// connections, each serving one call at a time; a connection that broke is opened again at its next use,
// and while the database can't be reached every call throws StorageUnavailable. A batch is stored in one
// transaction that first takes a transaction-scoped advisory lock on its install and stream, so two servers
// given the same batch at once store it once.
class PostgresStorage : public Storage {
  public:
    // Connects (postgresql://... or any libpq connection string) and creates the tables; throws
    // StorageUnavailable when it can't, or when libpq can't be loaded. The address is never put into a
    // message.
    PostgresStorage(const std::string& url, int connections = 16);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

    Result storeBatch(const CollectBatch& batch, int64_t receivedAt) override;
    void recordExposure(const std::string& experiment, const std::string& variant, const std::string& install,
                        int64_t at) override;
    std::vector<Exposure> exposures(const std::string& experiment) override;
    void forEachEvent(const EventQuery& query, const std::function<void(const EventRow&)>& each) override;

  private:
    class Lease;
    pg_conn* connect();

    const std::string url_;
    const PqLibrary& pq_;  // loaded by the first PostgreSQL storage of the process
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<pg_conn*> idle_;
    int unopened_ = 0;  // connections of the pool not open at the moment
};
