#include "platform/analytics/CollectorSender.h"

#include <algorithm>
#include <cmath>

#include "platform/analytics/EventFile.h"
#include "platform/json/JsonReader.h"

namespace {

std::string seconds(double s) {
    return std::to_string(static_cast<long long>(std::ceil(s))) + " s";
}

}  // namespace

CollectorSender::CollectorSender(Options options) : options_(std::move(options)) {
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
    thread_.join();
}

void CollectorSender::addStream(const std::string& name, const std::filesystem::path& file,
                                nlohmann::json fields) {
    {
        std::lock_guard lock(mutex_);
        auto same =
            std::find_if(streams_.begin(), streams_.end(), [&](const Stream& s) { return s.name == name; });
        if (same != streams_.end()) {
            same->fields = std::move(fields);
        } else {
            streams_.push_back({name, file, std::move(fields), std::nullopt});
        }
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
    return roundDone_.wait_for(lock, timeout, [this] { return !dirty_ && allDelivered(); });
}

bool CollectorSender::allDelivered() const {
    for (const Stream& s : streams_)
        if (s.acked.value_or(0) < EventFile::size(s.file)) return false;
    return true;
}

void CollectorSender::run() {
    double pause = options_.firstRetrySeconds;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!dirty_) {
            wake_.wait(lock, [this] { return stopping_ || dirty_; });
            continue;
        }
        dirty_ = false;
        std::string problem;
        const bool delivered = deliverRound(lock, &problem);
        roundDone_.notify_all();
        if (delivered) {
            if (failedAttempts_ > 0)
                say("collector: delivering again after " + std::to_string(failedAttempts_) +
                    " failed attempts");
            failedAttempts_ = 0;
            pause = options_.firstRetrySeconds;
            continue;
        }
        if (failedAttempts_++ == 0)
            say("collector: delivery failed (" + problem + "); retrying in " + seconds(pause) +
                ", then less and less often");
        // Appends meanwhile only mark work to do; the pause is kept either way.
        wake_.wait_for(lock, std::chrono::duration<double>(pause), [this] { return stopping_; });
        pause = std::min(pause * 2, options_.maxRetrySeconds);
        dirty_ = true;
    }
    finished_ = true;
    roundDone_.notify_all();
}

// Delivers batch after batch of every stream until all are drained; false at the first failed post.
bool CollectorSender::deliverRound(std::unique_lock<std::mutex>& lock, std::string* problem) {
    bool more = true;
    while (more && !stopping_) {
        more = false;
        for (size_t i = 0; i < streams_.size() && !stopping_; ++i) {
            Stream stream = streams_[i];
            lock.unlock();
            const Outcome outcome = deliverNext(stream, problem);
            lock.lock();
            streams_[i].acked = stream.acked;
            if (outcome == Outcome::Failed) return false;
            if (outcome == Outcome::Delivered) more = true;
        }
    }
    return true;
}

uint64_t CollectorSender::acknowledged(Stream& stream) {
    if (!stream.acked) {
        stream.acked = EventFile::readAck(stream.file);
        if (!stream.acked) {
            // Sending again is better than losing: the collector can drop what it has by "from".
            say("collector: " + EventFile::ackPath(stream.file).string() +
                " is unreadable; delivering the stream " + stream.name + " from its start");
            stream.acked = 0;
        }
    }
    if (*stream.acked > EventFile::size(stream.file)) {
        say("collector: " + stream.file.string() +
            " is shorter than what was delivered of it; delivering it from its start");
        stream.acked = 0;
    }
    return *stream.acked;
}

CollectorSender::Outcome CollectorSender::deliverNext(Stream& stream, std::string* problem) {
    const uint64_t from = acknowledged(stream);
    const EventFile::Batch batch =
        EventFile::read(stream.file, from, options_.maxBatchLines, options_.maxBatchBytes);
    if (batch.end == batch.begin) return Outcome::Idle;

    nlohmann::json events = nlohmann::json::array();
    size_t broken = batch.oversized;
    for (const std::string& line : batch.lines) {
        // Within the bounds of any JSON from outside: a line nested too deep would overflow the stack when
        // the batch is written out.
        std::string why;
        auto event = JsonReader::parse(line, JsonLimits{}, &why);
        if (event && event->is_object())
            events.push_back(std::move(*event));
        else
            ++broken;
    }
    if (broken > 0)
        say("collector: passed over " + std::to_string(broken) + " broken line(s) of " +
            stream.file.string());

    if (!events.empty()) {
        nlohmann::json body = {{"stream", stream.name}, {"from", batch.begin}, {"to", batch.end}};
        for (const auto& [key, value] : stream.fields.items()) body[key] = value;
        body["events"] = std::move(events);
        const HttpPoster::Answer answer = options_.poster->post(
            options_.url, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            "application/json");
        if (answer.status < 200 || answer.status > 299) {
            *problem = answer.status == 0 ? answer.problem
                                          : "the collector answered HTTP " + std::to_string(answer.status);
            return Outcome::Failed;
        }
    }
    stream.acked = batch.end;
    std::string ackProblem;
    if (!EventFile::writeAck(stream.file, batch.end, &ackProblem))
        say("collector: " + ackProblem + "; a later run will deliver those events again");
    return Outcome::Delivered;
}

void CollectorSender::say(const std::string& line) const {
    if (options_.report) options_.report(line);
}
