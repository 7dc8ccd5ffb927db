/*
 * Drives deliveries from repeated pump() calls and poster callbacks. A turn passes the deadline
 * check, the retry pause and the dirty flag before it takes a batch from the queue; the answer, or
 * the deadline, leads to finish(), which frees the slot and sets the pause after a failure.
 */
#include "platform/analytics/CollectorPump.h"

CollectorPump::CollectorPump(Options options) : options_(std::move(options)), queue_(options_) {}

CollectorPump::~CollectorPump() {
    // The handlers capture this, so none may run once the pump is gone.
    options_.poster->dropAll();
}

void CollectorPump::addStream(const std::string& name, const std::filesystem::path& file,
                              nlohmann::json fields) {
    queue_.addStream(name, file, std::move(fields));
    dirty_ = true;
}

void CollectorPump::notify() {
    dirty_ = true;
}

void CollectorPump::pump() {
    const double now = options_.now();
    if (inFlight_) {
        if (now - startedAt_ < options_.postDeadlineSeconds) return;
        // Dropped first, so a late answer can't be taken for that of a later post.
        options_.poster->dropAll();
        finish({0, "the collector took too long to answer"});
    }
    if (retryAt_) {
        if (now < *retryAt_) return;
        retryAt_.reset();
        dirty_ = true;
    }
    if (!dirty_) return;
    inFlight_ = queue_.next();
    if (!inFlight_) {
        // The flag falls here and not after a post, so later turns keep asking until the queue has
        // no batch.
        dirty_ = false;
        return;
    }
    startedAt_ = now;
    // Here until post() returns, which may be after the answer: the poster keeps its own copy.
    const std::string body = std::move(inFlight_->body);
    options_.poster->post(options_.url, body, "application/json",
                          [this](const AsyncHttpPoster::Answer& answer) { finish(answer); });
}

void CollectorPump::finish(const AsyncHttpPoster::Answer& answer) {
    if (!inFlight_) return;
    const CollectorQueue::Post post = std::move(*inFlight_);
    inFlight_.reset();
    if (!queue_.answered(post, answer)) retryAt_ = options_.now() + queue_.retryPause();
}
