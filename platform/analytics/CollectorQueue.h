#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/EventFile.h"
#include "platform/analytics/FailureReport.h"
#include "platform/analytics/HttpPoster.h"

// How the event files reach a collector, whoever does the posting and the waiting (the threaded sender on a
// desktop, the frame-driven pump in a page). Each file is a stream; its lines go out in order, in batches
// posted as one JSON object
//     {"stream": NAME, "from": OFFSET, "to": OFFSET, ...the stream's fields, "events": [line, ...]}
// and a 2xx answer acknowledges them: the offset after the batch is then kept in FILE.ack (replaced
// atomically) and those lines are never posted again, in this run or a later one. Anything else is a failed
// attempt, to be retried after a pause that doubles from firstRetrySeconds up to maxRetrySeconds; the files
// are the queue, so what is still undelivered when the process ends goes out in a later run. A batch is at
// most maxBatchLines lines and maxBatchBytes bytes, and it is the only part of a file held in memory.
//
// "from" and "to" are stream offsets (AckRecord): they never go back, also when the file drops its
// delivered lines. Before a batch is posted its "to" is kept in the .ack, so a batch that is posted again (a
// retry, or a later run after a kill between the post and its acknowledgement) is always the same range
// with the same lines: a collector drops a batch it has seen by its range.
//
// Once compactAfterBytes of a file are acknowledged, the file is rewritten without them (EventFile::compact).
// Lines that are not JSON objects, and lines longer than maxBatchBytes, are passed over and reported. The
// queue only reads the files and writes the .ack files beside them, and the files' compacted copies. One
// thread at a time.
class CollectorQueue {
  public:
    struct Options {
        std::function<void(const std::string&)> report;  // delivery trouble; never shows an address
        double firstRetrySeconds = 1;
        double maxRetrySeconds = 60;
        size_t maxBatchLines = 100;
        size_t maxBatchBytes = 256 * 1024;
        uint64_t compactAfterBytes = 1024 * 1024;
        // Fields every batch of every stream carries, before the stream's own (an install id, a write key).
        nlohmann::json batchFields = nlohmann::json::object();
        // The collector answers 409 for a range that conflicts with what it stored, and will never take it:
        // such a batch is passed over, with a console line, instead of holding up its stream for good.
        bool passOverConflicts = false;
    };
    // One batch to post: body goes to the collector, and its answer goes back to answered().
    struct Post {
        size_t stream = 0;  // index among the streams, in the order they were first added
        uint64_t from = 0;  // stream offsets, as posted
        uint64_t to = 0;    // the offset a 2xx answer acknowledges
        std::string body;
    };

    explicit CollectorQueue(Options options);

    // Delivers file as stream name, from its acknowledged offset; fields go into each of its batches.
    // Adding a name again replaces its fields.
    void addStream(const std::string& name, const std::filesystem::path& file,
                   nlohmann::json fields = nlohmann::json::object());
    // The next batch to post, taking the streams in turn; nullopt once every stream is acknowledged up to
    // the end of its file. A batch of nothing but broken lines is acknowledged here, without a post.
    std::optional<Post> next();
    // The collector's answer to post: true when it acknowledged the batch (or, with passOverConflicts,
    // refused it as conflicting). Otherwise the attempt failed and retryPause() says how long to wait before
    // the next one.
    bool answered(const Post& post, const HttpPoster::Answer& answer);
    double retryPause() const { return pause_; }
    // Every stream is acknowledged up to the end of its file.
    bool delivered() const;

  private:
    struct Stream {
        std::string name;
        std::filesystem::path file;
        nlohmann::json fields;
        std::optional<AckRecord> ack;  // loaded from FILE.ack on first use
    };

    std::optional<Post> nextOf(Stream& stream, size_t index);
    EventFile::Batch nextBatch(Stream& stream);
    AckRecord& acknowledged(Stream& stream);
    void acknowledge(Stream& stream, uint64_t offset);
    void keep(Stream& stream);
    void say(const std::string& line) const;

    Options options_;
    FailureReport ackFailures_;      // of writing the .ack files
    FailureReport compactFailures_;  // of dropping delivered lines
    FailureReport conflicts_;        // batches the collector refused as conflicting
    std::vector<Stream> streams_;
    size_t turn_ = 0;  // the stream whose batch comes next
    int failedAttempts_ = 0;
    double pause_ = options_.firstRetrySeconds;
};
