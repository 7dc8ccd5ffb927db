#pragma once
#include <filesystem>
#include <mutex>

#include "server/Storage.h"

struct sqlite3;

// Storage in a SQLite file (WAL, every commit synced before a batch is acknowledged). One connection,
// one writer at a time; a second process on the same file waits for the write lock (busy timeout) rather
// than failing, but several servers are better served by PostgreSQL.
class SqliteStorage : public Storage {
  public:
    // Opens or creates the file and its tables; throws StorageUnavailable when it can't.
    explicit SqliteStorage(const std::filesystem::path& file);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    Result storeBatch(const CollectBatch& batch, int64_t receivedAt) override;
    void recordExposure(const std::string& experiment, const std::string& variant, const std::string& install,
                        int64_t at) override;
    std::vector<Exposure> exposures(const std::string& experiment) override;
    void forEachEvent(const EventQuery& query, const std::function<void(const EventRow&)>& each) override;

  private:
    class Statement;
    void execute(const char* sql);
    [[noreturn]] void fail(const char* what);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};
