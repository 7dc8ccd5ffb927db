#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/DateTime.h"
#include "platform/remoteconfig/RemoteConfigSource.h"
#include "platform/remoteconfig/RemoteValue.h"

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableOther
};
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };
enum class TaskOutcome { Completed, Faulted, Cancelled };

const char* toString(DependencyStatus status);

// Our remote configuration service: registered defaults, one fetch source (http://, https:// or file://,
// a JSON object of key -> value), activation of fetched values, and the activated values kept in
// dataDir/"remote-config.json" so a later run starts with them.
//
// Thread-safe: every public call may come from any thread. Started work (a dependency check, a fetch) runs
// off the caller's stack and then calls its continuation on the thread that did the work:
// - live (deterministic = false): each task starts at once on its own worker thread (in a browser, which
//   has one thread, tasks wait for settle() as below and a fetch completes when the browser's answer comes);
// - deterministic: tasks wait until the owner calls settle(), which runs them, and any task their
//   continuations start, to the end before it returns. The headless engine calls settle() at the start of
//   each frame, so what the work logs and changes lands at the same point of every run, and `now` is only
//   read while the main thread waits in settle().
class RemoteConfigService {
  public:
    struct Options {
        std::string url;                // fetch source; empty disables fetching
        std::filesystem::path dataDir;  // where the activated values are kept
        bool deterministic = false;
        std::function<DateTime()> now;  // local date-time of fetch and throttle stamps; empty: the real clock
        RemoteConfigSource::Limits limits;  // of a fetch and of the saved values
    };
    struct FetchInfo {
        LastFetchStatus status = LastFetchStatus::Pending;  // Pending until a first fetch completes
        FetchFailureReason reason = FetchFailureReason::Invalid;
        DateTime throttledEnd;  // fetches fail as throttled until then
        DateTime fetchTime;     // when the last successful fetch completed
    };

    // Loads the values an earlier run activated; a broken file (not JSON, beyond the limits) costs one log
    // line and is left in place.
    explicit RemoteConfigService(Options options);
    // Never waits on the network: a fetch still waiting for its source ends at once with Cancelled (the
    // request itself runs out on its own, detached, within the fetch deadline). Continuations already
    // running are waited for; deterministic tasks that never got a settle() are dropped without running
    // their continuations.
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // Replaces the registered defaults; reads fall back to them for every key without an activated value.
    void setDefaults(std::map<std::string, double> defaults);
    // Completes with Available when fetching can work: a supported address and a usable data dir.
    void checkDependencies(std::function<void(DependencyStatus)> then);
    // Asks the source for a new document unless the last success is younger than cacheExpirySeconds (0:
    // always ask). 200 with a JSON object: Completed, status Success. 429: Faulted, Failure/Throttled for
    // Retry-After seconds, during which fetches fail the same way without asking. Anything else: Faulted,
    // Failure/Error. Fetched values wait for activate().
    void fetch(double cacheExpirySeconds, std::function<void(TaskOutcome)> then);
    FetchInfo info() const;
    // The last fetched document becomes what reads return, and is saved for later runs. A no-op when
    // nothing new was fetched.
    void activate();

    // The value in force: the activated value, else the default; nullopt for a key that has neither.
    std::optional<RemoteValue> getValue(const std::string& key) const;
    // Every key with the text of its value in force, for the state dump.
    std::map<std::string, std::string> snapshot() const;

    // What its readers said of the values, said once: true (and line remembered) unless line is the last one
    // noted for topic. A new service (a new start of the game) remembers nothing. Callable from any thread.
    bool noteOnce(const std::string& topic, const std::string& line);

    // Blocks until every started task and its continuation have finished (deterministic: runs them here),
    // at most about the fetch deadline for each fetch. Never call it from a continuation.
    void settle();

  private:
    struct Document {
        std::map<std::string, RemoteValue> values;
        std::string json;  // the document as text, for saving
    };
    // One answer being fetched on a thread of its own, which the service never joins: the task waits for
    // the answer, or for the service to give up on it when it goes away.
    struct PendingAnswer {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<RemoteConfigSource::Answer> answer;
        bool abandoned = false;
    };

    // Runs work as a task; when the service is shutting down, runs cancel on the caller's thread instead.
    void startTask(std::function<void()> work, std::function<void()> cancel);
    void joinWorkers(std::unique_lock<std::mutex>& tasksLock);
    void runFetch(double cacheExpirySeconds, const std::function<void(TaskOutcome)>& then);
    void finishFetch(RemoteConfigSource::Answer answer, const std::function<void(TaskOutcome)>& then);
#ifndef __EMSCRIPTEN__
    // The source's answer; nullopt when the service went away first.
    std::optional<RemoteConfigSource::Answer> askSource();
#endif
    DependencyStatus dependencyStatus() const;
    DateTime now() const;
    void loadActivated();
    void saveActivated();
    void writeActivated(const std::string& json);

    const Options options_;

    mutable std::mutex mutex_;  // guards everything below
    std::map<std::string, double> defaults_;
    std::map<std::string, RemoteValue> activated_;
    std::string activatedJson_;
    std::optional<Document> fetched_;  // fetched and not yet activated
    FetchInfo info_;
    bool hasSucceeded_ = false;
    bool throttled_ = false;  // info_.throttledEnd is meaningful

    std::mutex notesMutex_;  // guards notes_
    std::map<std::string, std::string> notes_;

    std::mutex saveMutex_;          // one save at a time, each writing the latest activated values
    bool savedFileBroken_ = false;  // guarded by saveMutex_; set aside before it is replaced

    std::mutex tasksMutex_;  // guards the task bookkeeping below; never held while work runs
    std::condition_variable tasksIdle_;
    std::deque<std::function<void()>> queued_;  // deterministic tasks waiting for settle()
    std::vector<std::thread> workers_;
    std::vector<std::shared_ptr<PendingAnswer>> pending_;
    int running_ = 0;
    bool stopping_ = false;
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);  // answers that come after the service go
};
