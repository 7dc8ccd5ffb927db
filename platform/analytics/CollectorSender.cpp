/*
 * Runs the queue on a background thread. Callers leave streams and a dirty flag under the mutex
 * and wake the thread; run() takes them over, delivers a round without the lock, then publishes
 * the result and wakes waiters. After construction the queue is touched by that thread alone, so
 * it needs no lock.
 */
#include "platform/analytics/CollectorSender.h"

CollectorSender::CollectorSender(Options options) : options_(std::move(options)), queue_(options_) {
    thread_ = std::thread([this] { run(); });
}

CollectorSender::~CollectorSender() {
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        roundDone_.wait_for(lock, std::chrono::duration<double>(options_.shutdownGraceSeconds),
                            [this] { return finished_; });
    }
    options_.poster->cancel();
    // The lock is released before the join, since run() needs it to finish.
    thread_.join();
}

void CollectorSender::addStream(const std::string& name, const std::filesystem::path& file,
                                nlohmann::json fields) {
    {
        std::lock_guard lock(mutex_);
        added_.push_back({name, file, std::move(fields)});
        dirty_ = true;
    }
    wake_.notify_all();
}

void CollectorSender::notify() {
    {
        std::lock_guard lock(mutex_);
        dirty_ = true;
    }
    wake_.notify_all();
}

bool CollectorSender::waitDelivered(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // settled_ is cleared when a round starts, so a wait can't end in the middle of one on the
    // previous result.
    return roundDone_.wait_for(lock, timeout, [this] { return !dirty_ && settled_; });
}

void CollectorSender::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || dirty_; });
        if (stopping_) break;
        // Cleared before the round, so a notify() during it sets the flag again and leads to
        // another round.
        dirty_ = false;
        settled_ = false;
        for (NewStream& stream : added_) queue_.addStream(stream.name, stream.file, std::move(stream.fields));
        added_.clear();

        lock.unlock();
        const bool delivered = deliverRound();
        lock.lock();
        settled_ = delivered;
        roundDone_.notify_all();
        if (delivered) continue;
        // Appends meanwhile only mark work to do; the pause is kept either way.
        wake_.wait_for(lock, std::chrono::duration<double>(queue_.retryPause()),
                       [this] { return stopping_.load(); });
        // The failed batch is still waiting, so the next round must start without any notify().
        dirty_ = true;
    }
    finished_ = true;
    roundDone_.notify_all();
}

// Posts batch after batch until every stream is acknowledged (true), or a post fails or the sender stops.
bool CollectorSender::deliverRound() {
    // Read without the mutex, hence atomic; a stop takes effect between two posts.
    while (!stopping_) {
        std::optional<CollectorQueue::Post> post = queue_.next();
        if (!post) return true;
        const HttpPoster::Answer answer = options_.poster->post(options_.url, post->body, "application/json");
        if (!queue_.answered(*post, answer)) return false;
    }
    return false;
}
