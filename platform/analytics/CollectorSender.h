#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/HttpPoster.h"

// Delivers the event files to a collector, on a thread of its own so that no frame ever waits for the
// network. Each file is a stream; its lines go out in order, in batches posted as one JSON object
//     {"stream": NAME, "from": OFFSET, "to": OFFSET, ...the stream's fields, "events": [line, ...]}
// and a 2xx answer acknowledges them: the offset after the batch is then kept in FILE.ack (replaced
// atomically) and those lines are never posted again, in this run or a later one. Anything else is retried
// after a pause that doubles from firstRetrySeconds up to maxRetrySeconds; the files are the queue, so what
// is still undelivered when the process ends goes out in a later run. The sender holds at most one batch
// (maxBatchLines lines, maxBatchBytes bytes) in memory. "from" and "to" let a collector drop the one batch
// that a process killed between the answer and the .ack may post again.
//
// Lines that are not JSON objects, and lines longer than maxBatchBytes, are passed over and reported. The
// sender never touches the game: it only reads the files and writes the .ack files beside them.
class CollectorSender {
  public:
    struct Options {
        std::string url;                                 // http:// or https://
        std::unique_ptr<HttpPoster> poster;              // required
        std::function<void(const std::string&)> report;  // delivery trouble, called on the sender's thread
        double firstRetrySeconds = 1;
        double maxRetrySeconds = 60;
        size_t maxBatchLines = 100;
        size_t maxBatchBytes = 256 * 1024;
        double shutdownGraceSeconds = 1;
    };

    explicit CollectorSender(Options options);
    // Stops the thread: nothing new starts, and a post in flight gets shutdownGraceSeconds to be answered
    // (so that what the collector took is acknowledged) before it is cancelled.
    ~CollectorSender();
    CollectorSender(const CollectorSender&) = delete;
    CollectorSender& operator=(const CollectorSender&) = delete;

    // Starts delivering file as stream name, from its acknowledged offset; fields go into each of its
    // batches. Adding a name again replaces its fields. Any thread.
    void addStream(const std::string& name, const std::filesystem::path& file,
                   nlohmann::json fields = nlohmann::json::object());
    // Lines were appended to a stream's file. Cheap; any thread. A sender waiting out a retry pause goes on
    // waiting.
    void notify();
    // Waits until every stream is acknowledged up to the end of its file, or until timeout. Any thread but
    // the sender's.
    bool waitDelivered(std::chrono::milliseconds timeout);

  private:
    struct Stream {
        std::string name;
        std::filesystem::path file;
        nlohmann::json fields;
        std::optional<uint64_t> acked;  // loaded from FILE.ack on first use
    };
    enum class Outcome { Idle, Delivered, Failed };

    void run();
    bool deliverRound(std::unique_lock<std::mutex>& lock, std::string* problem);
    Outcome deliverNext(Stream& stream, std::string* problem);
    uint64_t acknowledged(Stream& stream);
    bool allDelivered() const;
    void say(const std::string& line) const;

    Options options_;
    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    std::condition_variable roundDone_;
    std::vector<Stream> streams_;  // only ever appended to; the thread works on copies
    bool dirty_ = true;            // something may be waiting to go out
    bool stopping_ = false;
    bool finished_ = false;  // run() has returned
    int failedAttempts_ = 0;
    std::thread thread_;  // last: starts once everything above exists
};
