#include "platform/analytics/CollectorQueue.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/analytics/EventFile.h"
#include "platform/json/JsonReader.h"

namespace {

std::string seconds(double s) {
    return std::to_string(static_cast<long long>(std::ceil(s))) + " s";
}

}  // namespace

void CollectorQueue::addStream(const std::string& name, const std::filesystem::path& file,
                               nlohmann::json fields) {
    auto same =
        std::find_if(streams_.begin(), streams_.end(), [&](const Stream& s) { return s.name == name; });
    if (same != streams_.end())
        same->fields = std::move(fields);
    else
        streams_.push_back({name, file, std::move(fields), std::nullopt});
}

std::optional<CollectorQueue::Post> CollectorQueue::next() {
    for (size_t k = 0; k < streams_.size(); ++k) {
        const size_t index = (turn_ + k) % streams_.size();
        if (std::optional<Post> post = nextOf(streams_[index], index)) {
            turn_ = index;
            return post;
        }
    }
    return std::nullopt;
}

bool CollectorQueue::answered(const Post& post, const HttpPoster::Answer& answer) {
    assert(post.stream < streams_.size());
    if (answer.status >= 200 && answer.status <= 299) {
        acknowledge(streams_[post.stream], post.to);
        turn_ = (post.stream + 1) % streams_.size();
        if (failedAttempts_ > 0)
            say("collector: delivering again after " + std::to_string(failedAttempts_) + " failed attempts");
        failedAttempts_ = 0;
        pause_ = options_.firstRetrySeconds;
        return true;
    }
    if (failedAttempts_++ == 0) {
        const std::string problem = answer.status == 0
                                        ? answer.problem
                                        : "the collector answered HTTP " + std::to_string(answer.status);
        say("collector: delivery failed (" + problem + "); retrying in " + seconds(pause_) +
            ", then less and less often");
    } else {
        pause_ = std::min(pause_ * 2, options_.maxRetrySeconds);
    }
    return false;
}

bool CollectorQueue::delivered() const {
    for (const Stream& s : streams_)
        if (s.acked.value_or(0) < EventFile::size(s.file)) return false;
    return true;
}

std::optional<CollectorQueue::Post> CollectorQueue::nextOf(Stream& stream, size_t index) {
    while (true) {
        const uint64_t from = acknowledged(stream);
        const EventFile::Batch batch =
            EventFile::read(stream.file, from, options_.maxBatchLines, options_.maxBatchBytes);
        if (batch.end == batch.begin) return std::nullopt;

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
        if (events.empty()) {
            acknowledge(stream, batch.end);
            continue;
        }

        nlohmann::ordered_json body = {{"stream", stream.name}, {"from", batch.begin}, {"to", batch.end}};
        for (const auto& [key, value] : stream.fields.items()) body[key] = value;
        body["events"] = std::move(events);
        return Post{index, batch.begin, batch.end,
                    body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)};
    }
}

uint64_t CollectorQueue::acknowledged(Stream& stream) {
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

void CollectorQueue::acknowledge(Stream& stream, uint64_t offset) {
    stream.acked = offset;
    std::string problem;
    if (!EventFile::writeAck(stream.file, offset, &problem))
        say("collector: " + problem + "; a later run will deliver those events again");
}

void CollectorQueue::say(const std::string& line) const {
    if (options_.report) options_.report(line);
}
