#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/CollectBatch.h"

// The database is out of reach (down, refusing, full): the request can be tried again later.
class StorageUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One stored event as the dashboard reads it.
struct EventRow {
    std::string install;
    std::string stream;
    uint64_t from = 0;  // the stored range it came in
    uint64_t to = 0;
    int64_t seq = 0;  // its place in that range
    std::string time;
    std::string name;
    std::string params;  // JSON object text
};

struct Exposure {
    std::string install;
    std::string variant;
    int64_t firstAt = 0;  // seconds since 1970, the first fetch that served it
};

// Everything the server keeps: the events, the ranges stored of each install's streams (which make
// resends harmless) and which install was served which variant. Implementations are safe to call from
// many threads at once and keep nothing outside the database, so any number of servers can share one.
// Every call that can't reach the database throws StorageUnavailable. Queries are parameterised: no
// outside text ever becomes SQL.
class Storage {
  public:
    enum class Outcome { Stored, Duplicate, Conflict };
    struct Result {
        Outcome outcome = Outcome::Stored;
        size_t storedEvents = 0;
    };
    struct EventQuery {
        std::optional<std::string> experiment;  // only installs exposed to it
        std::optional<std::string> install;
        std::optional<std::string> stream;
    };

    virtual ~Storage() = default;

    // Stores a batch's events and its range in one transaction (BatchPlan decides what is new), so a batch
    // is stored whole or not at all, and never twice, whichever server receives it.
    virtual Result storeBatch(const CollectBatch& batch, int64_t receivedAt) = 0;
    // Records the first time an install was served a variant of an experiment (later calls keep it).
    virtual void recordExposure(const std::string& experiment, const std::string& variant,
                                const std::string& install, int64_t at) = 0;
    virtual std::vector<Exposure> exposures(const std::string& experiment) = 0;
    // The events matching the query, install by install, each install's in the order of its files.
    virtual void forEachEvent(const EventQuery& query, const std::function<void(const EventRow&)>& each) = 0;
};
