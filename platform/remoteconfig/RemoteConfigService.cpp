/*
 * Keeps a set of remote values in three stages: a fetch parses a JSON document into fetched_,
 * activate() moves it into activated_ and saves it to disk, and getValue reads activated_ first
 * and the defaults after it. The constructor loads the last saved document, so earlier values hold
 * before any fetch. Fetches and dependency checks run as tasks, on worker threads or, in
 * deterministic and browser builds, queued until settle() runs them. mutex_ guards the values and
 * the fetch info, tasksMutex_ the queue and the workers, saveMutex_ the file. Where locks nest,
 * saveMutex_ comes before mutex_, and tasksMutex_ before the mutex of a pending answer.
 */
#include "platform/remoteconfig/RemoteConfigService.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/os/PrivateFiles.h"
#include "platform/os/RegularFile.h"
#include "platform/remoteconfig/RemoteConfigSource.h"
#include "platform/store/BrowserStorage.h"

namespace {

using Json = nlohmann::json;

const char* const savedFileName = "remote-config.json";

#ifdef __EMSCRIPTEN__
constexpr bool workerThreads = false;  // a page has one thread: tasks wait for settle() there too
#else
constexpr bool workerThreads = true;
#endif

// An exception leaving a thread's function would end the process, and one leaving a worker's task
// would also skip the --running_ that joinWorkers waits for. So every task and cancel handler goes
// through here.
void runGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Log::write(std::string("remoteconfig: a task failed: ") + e.what());
    } catch (...) {
        Log::write("remoteconfig: a task failed");
    }
}

}  // namespace

const char* toString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "Unknown";
}

// The saved file is read before the constructor returns, so getValue can serve the last activated
// values at once.
RemoteConfigService::RemoteConfigService(Options options) : options_(std::move(options)) {
    loadActivated();
}

RemoteConfigService::~RemoteConfigService() {
    std::unique_lock lock(tasksMutex_);
    // Set under the same lock that startTask and askSource take to check it: from here on new
    // tasks are cancelled and no new request is registered.
    stopping_ = true;
    queued_.clear();
    // Wakes each worker that waits in askSource, so the destructor need not wait for those
    // requests. Their detached threads run on, holding only their share of the PendingAnswer.
    for (const std::shared_ptr<PendingAnswer>& pending : pending_) {
        std::lock_guard answerLock(pending->mutex);
        pending->abandoned = true;
        pending->changed.notify_all();
    }
    joinWorkers(lock);
}

void RemoteConfigService::setDefaults(std::map<std::string, double> defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
}

void RemoteConfigService::checkDependencies(std::function<void(DependencyStatus)> then) {
    // The callback runs on a worker thread, or inside settle() when tasks are queued, so it must
    // not assume the caller's thread.
    startTask([this, then] { then(dependencyStatus()); },
              [then] { then(DependencyStatus::UnavailableOther); });
}

void RemoteConfigService::fetch(double cacheExpirySeconds, std::function<void(TaskOutcome)> then) {
    startTask([this, cacheExpirySeconds, then] { runFetch(cacheExpirySeconds, then); },
              [then] { then(TaskOutcome::Cancelled); });
}

RemoteConfigService::FetchInfo RemoteConfigService::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

// The new document replaces the whole map: a key it no longer has falls back to its default. With
// nothing fetched since the last call, neither the values nor the file change.
void RemoteConfigService::activate() {
    {
        std::lock_guard lock(mutex_);
        if (!fetched_) return;
        activated_ = std::move(fetched_->values);
        activatedJson_ = std::move(fetched_->json);
        fetched_.reset();
    }
    // Called after mutex_ is released, because saveActivated locks it again and a std::mutex is
    // not recursive.
    saveActivated();
}

std::optional<RemoteValue> RemoteConfigService::getValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = activated_.find(key); it != activated_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return RemoteValue::fromNumber(it->second);
    return std::nullopt;
}

// True when the line differs from the last one noted for its topic. Only that last one is kept:
// the lines A, A, B, A give true, false, true, true.
bool RemoteConfigService::noteOnce(const std::string& topic, const std::string& line) {
    std::lock_guard lock(notesMutex_);
    auto [at, added] = notes_.try_emplace(topic, line);
    if (added) return true;
    if (at->second == line) return false;
    at->second = line;
    return true;
}

std::map<std::string, std::string> RemoteConfigService::snapshot() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : defaults_) out[key] = RemoteValue::fromNumber(value).text;
    // Runs second so that activated values overwrite defaults, the same precedence as getValue: a
    // default of 5 and an activated 7 under one key give 7.
    for (const auto& [key, value] : activated_) out[key] = value.text;
    return out;
}

// Must not be called from a task on a worker thread: joinWorkers waits for running_ to reach 0,
// and that task counts itself.
void RemoteConfigService::settle() {
    std::unique_lock lock(tasksMutex_);
    while (!queued_.empty()) {
        std::function<void()> work = std::move(queued_.front());
        queued_.pop_front();
        lock.unlock();
        runGuarded(work);  // may queue more work, which this loop then runs too
        lock.lock();
    }
    joinWorkers(lock);
}

void RemoteConfigService::startTask(std::function<void()> work, std::function<void()> cancel) {
    std::unique_lock lock(tasksMutex_);
    if (stopping_) {
        // Released first, since the handler may start another task, which locks tasksMutex_ again.
        lock.unlock();
        runGuarded(cancel);
        return;
    }
    if (options_.deterministic || !workerThreads) {
        queued_.push_back(std::move(work));
        return;
    }
    // Counted before the thread exists and under the lock, so joinWorkers can't see 0 while a
    // worker is about to start.
    ++running_;
    workers_.emplace_back([this, work = std::move(work)] {
        runGuarded(work);
        std::lock_guard done(tasksMutex_);
        --running_;
        tasksIdle_.notify_all();
    });
}

void RemoteConfigService::joinWorkers(std::unique_lock<std::mutex>& tasksLock) {
    // The wait releases tasksMutex_, which the workers need to count themselves out and askSource
    // needs to drop its pending entry.
    tasksIdle_.wait(tasksLock, [this] { return running_ == 0; });
    // Every worker has finished its work; joining only waits for its thread to return.
    std::vector<std::thread> finished = std::move(workers_);
    workers_.clear();
    // The finished threads now sit in a local vector, so a task started during the joins can add
    // to workers_ without disturbing this loop.
    tasksLock.unlock();
    for (std::thread& worker : finished) worker.join();
    tasksLock.lock();
}

void RemoteConfigService::runFetch(double cacheExpirySeconds, const std::function<void(TaskOutcome)>& then) {
    const DateTime started = now();
    std::optional<TaskOutcome> answeredHere;  // without asking the source
    {
        std::lock_guard lock(mutex_);
        // Checked before the cache, so within the throttled time even a fresh result gives
        // Faulted. The window ends by the clock alone: throttled at 12:00:00 for 90 s, a fetch at
        // 12:01:30 asks the source again.
        if (throttled_ && started < info_.throttledEnd) {
            info_.status = LastFetchStatus::Failure;
            info_.reason = FetchFailureReason::Throttled;
            answeredHere = TaskOutcome::Faulted;
        } else if (cacheExpirySeconds > 0 && hasSucceeded_ &&
                   started.secondsSince(info_.fetchTime) < cacheExpirySeconds) {
            // With an expiry of 3600 s and a success at 12:00, a fetch at 12:30 ends here (1800 <
            // 3600), while one at 13:00 asks the source. An expiry of 0 or less never uses the
            // cache. Values loaded from the saved file don't count as a success.
            info_.status = LastFetchStatus::Success;
            answeredHere = TaskOutcome::Completed;
        } else {
            info_.status = LastFetchStatus::Pending;
        }
    }
    // Continuations read the service, so they run with no lock held.
    if (answeredHere) {
        then(*answeredHere);
        return;
    }

#ifdef __EMSCRIPTEN__
    // A browser answers later, on the main thread between frames.
    std::weak_ptr<int> alive = lifeToken_;
    // The call returns before the answer comes, so settle() may return while the status is still
    // Pending; finishFetch ends that later.
    RemoteConfigSource::fetch(options_.url, options_.limits,
                              [this, alive, then](RemoteConfigSource::Answer answer) {
                                  if (alive.expired()) return;  // the service went while the browser fetched
                                  finishFetch(std::move(answer), then);
                              });
#else
    std::optional<RemoteConfigSource::Answer> asked = askSource();
    if (!asked) {
        then(TaskOutcome::Cancelled);
        return;
    }
    finishFetch(std::move(*asked), then);
#endif
}

void RemoteConfigService::finishFetch(RemoteConfigSource::Answer answer,
                                      const std::function<void(TaskOutcome)>& then) {
    TaskOutcome outcome = TaskOutcome::Faulted;
    {
        std::lock_guard lock(mutex_);
        // Read while mutex_ is held, so a clock given in the options must not call back into the
        // service.
        const DateTime finished = now();
        // Assumed until a document arrives; the other two cases only add their reason.
        info_.status = LastFetchStatus::Failure;
        switch (answer.kind) {
            case RemoteConfigSource::Answer::Kind::Document: {
                Document document{{}, answer.document.dump()};
                for (const auto& [key, value] : answer.document.items())
                    document.values[key] = RemoteValue::fromJson(value);
                // Replaces a fetched document that was never activated. getValue doesn't see the
                // new values until activate().
                fetched_ = std::move(document);
                info_.status = LastFetchStatus::Success;
                info_.reason = FetchFailureReason::Invalid;
                info_.fetchTime = finished;
                hasSucceeded_ = true;
                outcome = TaskOutcome::Completed;
                break;
            }
            case RemoteConfigSource::Answer::Kind::Throttled:
                info_.reason = FetchFailureReason::Throttled;
                info_.throttledEnd = finished.plusSeconds(answer.retryAfterSeconds);
                throttled_ = true;
                answer.problem =
                    "throttled for " + RemoteValue::fromNumber(answer.retryAfterSeconds).text + " s";
                break;
            case RemoteConfigSource::Answer::Kind::Error:
                info_.reason = FetchFailureReason::Error;
                break;
        }
    }
    if (outcome != TaskOutcome::Completed) Log::write("remoteconfig: fetch failed: " + answer.problem);
    then(outcome);
}

#ifndef __EMSCRIPTEN__
// Runs the blocking request on a detached thread and waits for its answer or for the destructor,
// whichever comes first. Nothing comes back when the service is going away, which runFetch reports
// as Cancelled.
std::optional<RemoteConfigSource::Answer> RemoteConfigService::askSource() {
    auto pending = std::make_shared<PendingAnswer>();
    {
        std::lock_guard lock(tasksMutex_);
        // Checked and registered under one lock: either the destructor finds this entry and
        // abandons it, or this call sees stopping_.
        if (stopping_) return std::nullopt;
        pending_.push_back(pending);
    }
    try {
        // Captures copies and the shared PendingAnswer but never this, since the thread may
        // outlive the service.
        std::thread([pending, url = options_.url, limits = options_.limits] {
            RemoteConfigSource::Answer answer = RemoteConfigSource::fetch(url, limits);
            std::lock_guard lock(pending->mutex);
            pending->answer = std::move(answer);
            pending->changed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: ask here, which the deadline still bounds.
        {
            std::lock_guard lock(tasksMutex_);
            std::erase(pending_, pending);
        }
        return RemoteConfigSource::fetch(options_.url, options_.limits);
    }

    std::optional<RemoteConfigSource::Answer> answer;
    {
        std::unique_lock lock(pending->mutex);
        pending->changed.wait(lock, [&] { return pending->answer || pending->abandoned; });
        if (!pending->abandoned) answer = std::move(pending->answer);
    }
    // Taken only after the pending mutex is released. The destructor locks these two in the
    // opposite order, so holding both here could deadlock.
    std::lock_guard lock(tasksMutex_);
    std::erase(pending_, pending);
    return answer;
}
#endif

DependencyStatus RemoteConfigService::dependencyStatus() const {
    // The first problem found decides the status, from the address to the build's TLS support to
    // the data folder. The last test creates that folder if need be, and is skipped when no folder
    // is set.
    if (options_.url.empty()) return DependencyStatus::UnavailableDisabled;
    if (!RemoteConfigSource::supports(options_.url)) return DependencyStatus::UnavailableInvalid;
#if !defined(CPPHTTPLIB_OPENSSL_SUPPORT) && !defined(__EMSCRIPTEN__)
    if (options_.url.rfind("https://", 0) == 0) return DependencyStatus::UnavailableMissing;
#endif
    if (!options_.dataDir.empty()) {
        std::error_code ec;
        if (!PrivateFiles::createFolders(options_.dataDir, ec)) return DependencyStatus::UnavailableOther;
    }
    return DependencyStatus::Available;
}

DateTime RemoteConfigService::now() const {
    return options_.now ? options_.now() : LocalClock::real().now();
}

void RemoteConfigService::loadActivated() {
    if (options_.dataDir.empty()) return;
    const std::filesystem::path path = options_.dataDir / savedFileName;
    std::error_code ec;
    // exists() follows links and is false for a dangling one, so the second test lets such a link
    // go on to the read instead of passing for no saved file.
    if (!std::filesystem::exists(path, ec) && !std::filesystem::is_symlink(path, ec)) return;
    std::string problem;
    std::optional<Json> saved;
    if (std::optional<std::string> text = RegularFile::read(path, options_.limits.json.maxBytes, &problem)) {
        saved = JsonReader::parse(*text, options_.limits.json, &problem);
        if (saved && !saved->is_object()) saved.reset();
        // Text that is no JSON object reads as it always has; the limits say what they found.
        if (!saved && (problem.rfind("not valid JSON", 0) == 0 || problem.empty()))
            problem = "not a JSON object";
    }
    if (!saved) {
        Log::write(std::string("remoteconfig: ignoring ") + savedFileName + ": " + problem);
        std::lock_guard saveLock(saveMutex_);
        // Tells the first save to move this file aside before it writes a new one.
        savedFileBroken_ = true;
        return;
    }
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : saved->items()) activated_[key] = RemoteValue::fromJson(value);
    activatedJson_ = saved->dump();
}

void RemoteConfigService::saveActivated() {
    if (options_.dataDir.empty()) return;
    // Held from reading the JSON to the end of the write, so of two activations at once the older
    // values can't land on disk last. mutex_ is held only for the copy, so readers don't wait for
    // the disk.
    std::lock_guard saveLock(saveMutex_);
    std::string json;
    {
        std::lock_guard lock(mutex_);
        json = activatedJson_;
    }
    writeActivated(json);
}

// Write a temporary file and rename it over the old one, so a crash leaves either the old or the new values.
void RemoteConfigService::writeActivated(const std::string& json) {
    const std::filesystem::path path = options_.dataDir / savedFileName;
    // In the same folder as the target, because a rename can't replace a file across file systems.
    const std::filesystem::path temporary = options_.dataDir / (std::string(savedFileName) + ".tmp");
    std::error_code ec;
    PrivateFiles::createFolders(options_.dataDir, ec);
    if (savedFileBroken_) {
        // Keep the unreadable file beside the new one instead of destroying it, for the player alone as the
        // file it was.
        const std::filesystem::path broken = options_.dataDir / (std::string(savedFileName) + ".broken");
        std::filesystem::rename(path, broken, ec);
        if (!ec) PrivateFiles::makePrivate(broken);
        // Cleared so that a later save doesn't move aside the good file written below.
        savedFileBroken_ = false;
    }
    std::string problem;
    bool ok = PrivateFiles::write(temporary, json, &problem);
    if (ok) {
        // A successful rename clears ec, so an error left by the steps above doesn't make this
        // save count as failed.
        std::filesystem::rename(temporary, path, ec);
        ok = !ec;
    }
    if (ok) BrowserStorage::persist();
    if (!ok)
        Log::write(std::string("remoteconfig: cannot save ") + savedFileName +
                   "; the values hold for this run");
}
