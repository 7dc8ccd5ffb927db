// A body posted to the live-ops server's /v1/collect: read as a batch, and when it is one, stored in a
// fresh database, read back, and stored again, which must be a duplicate.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "server/CollectBatch.h"
#include "server/SqliteStorage.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    const std::optional<CollectBatch> batch = CollectBatch::parse(FuzzSupport::text(data, size), &problem);
    if (!batch) {
        require(!problem.empty());
        FuzzSupport::checkLine(problem);
        return 0;
    }
    require(CollectBatch::isInstallId(batch->install) && CollectBatch::isStreamName(batch->stream));
    require(batch->from < batch->to);
    require(batch->lineBytes.empty() || batch->lineBytes.size() == batch->events.size());
    for (const CollectedEvent& event : batch->events) {
        require(!event.name.empty() && event.name.find('\0') == std::string::npos);
        require(nlohmann::json::parse(event.params, nullptr, false).is_object());
    }

    SqliteStorage storage(":memory:");
    const Storage::Result first = storage.storeBatch(*batch, 0);
    require(first.outcome == Storage::Outcome::Stored && first.storedEvents == batch->events.size());
    size_t rows = 0;
    storage.forEachEvent({}, [&](const EventRow& row) {
        require(row.install == batch->install && row.name == batch->events[rows].name);
        require(row.params == batch->events[rows].params);
        ++rows;
    });
    require(rows == batch->events.size());
    require(storage.storeBatch(*batch, 1).outcome == Storage::Outcome::Duplicate);
    return 0;
}
