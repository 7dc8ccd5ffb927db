#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/CollectorQueue.h"
#include "platform/analytics/EventDelivery.h"
#include "platform/analytics/HttpPoster.h"

// Delivers the event files to a collector by the rules of CollectorQueue, on a thread of its own so that no
// frame ever waits for the network: it posts batch after batch until every stream is acknowledged, sleeps
// until told of new lines, and after a failed post waits out the queue's retry pause. It holds at most one
// batch in memory. The sender never touches the game: it only reads the files and writes the .ack files
// beside them.
class CollectorSender : public EventDelivery {
  public:
    struct Options : CollectorQueue::Options {  // report is called on the sender's thread
        std::string url;                        // http:// or https://
        std::unique_ptr<HttpPoster> poster;     // required
        double shutdownGraceSeconds = 1;
    };

    explicit CollectorSender(Options options);
    // Stops the thread: nothing new starts, and a post in flight gets shutdownGraceSeconds to be answered
    // (so that what the collector took is acknowledged) before it is cancelled.
    ~CollectorSender() override;
    CollectorSender(const CollectorSender&) = delete;
    CollectorSender& operator=(const CollectorSender&) = delete;

    // Any thread. The stream joins at the start of the sender's next round.
    void addStream(const std::string& name, const std::filesystem::path& file,
                   nlohmann::json fields = nlohmann::json::object()) override;
    // Cheap; any thread. A sender waiting out a retry pause goes on waiting.
    void notify() override;
    // Waits until every stream is acknowledged up to the end of its file, or until timeout. Any thread but
    // the sender's.
    bool waitDelivered(std::chrono::milliseconds timeout);

  private:
    struct NewStream {
        std::string name;
        std::filesystem::path file;
        nlohmann::json fields;
    };

    void run();
    bool deliverRound();

    Options options_;
    CollectorQueue queue_;  // the sender thread's own
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    std::condition_variable roundDone_;
    std::vector<NewStream> added_;  // streams the thread has not taken yet
    bool dirty_ = true;             // something may be waiting to go out
    bool settled_ = false;          // the last round ended with every stream acknowledged
    bool finished_ = false;         // run() has returned
    std::thread thread_;            // last: starts once everything above exists
};
