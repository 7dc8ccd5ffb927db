#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/analytics/AsyncHttpPoster.h"
#include "platform/analytics/CollectorQueue.h"
#include "platform/analytics/EventDelivery.h"

// Delivers the event files to a collector by the rules of CollectorQueue without a thread of its own, for a
// page: pump(), called at the start of each frame, starts the next post when one is due, and the answer
// comes back through the asynchronous poster between frames. One post is in flight at a time (so one batch
// is in memory); a failed post is tried again once the queue's retry pause has passed on the clock; a post
// still unanswered after postDeadlineSeconds counts as failed and is dropped. Nothing here waits.
// Main thread only.
class CollectorPump : public EventDelivery {
  public:
    struct Options : CollectorQueue::Options {
        std::string url;                          // http:// or https://
        std::unique_ptr<AsyncHttpPoster> poster;  // required
        std::function<double()> now;              // seconds on a steady clock; required
        double postDeadlineSeconds = 10;
    };

    explicit CollectorPump(Options options);
    // Drops a post in flight: a collector that took it gets its batch again from a later run.
    ~CollectorPump() override;
    CollectorPump(const CollectorPump&) = delete;
    CollectorPump& operator=(const CollectorPump&) = delete;

    void addStream(const std::string& name, const std::filesystem::path& file,
                   nlohmann::json fields = nlohmann::json::object()) override;
    void notify() override;
    // One turn of the delivery: gives up a post past its deadline, or starts the next one when nothing is
    // in flight, no retry pause is running and something may be waiting. Cheap when there is nothing to do.
    void pump();

  private:
    void finish(const AsyncHttpPoster::Answer& answer);

    Options options_;
    CollectorQueue queue_;
    std::optional<CollectorQueue::Post> inFlight_;
    double startedAt_ = 0;
    std::optional<double> retryAt_;
    bool dirty_ = true;  // something may be waiting to go out
};
