#include "platform/analytics/CollectorQueue.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/analytics/EventFile.h"
#include "platform/json/JsonReader.h"

namespace {

// Reads a line through without building it, refusing it once it nests deeper than any JSON from outside
// may: the collector would overflow its stack on it.
class BoundedCheck : public nlohmann::json_sax<nlohmann::json> {
  public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    // Returning false ends the parse at the first bracket past the limit: if the limit were 2,
    // {"a":[1]} would pass and {"a":[[1]]} would stop at its second square bracket.
    bool start_object(std::size_t) override { return ++depth_ <= JsonLimits{}.maxDepth; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return --depth_ >= 0; }
    bool start_array(std::size_t) override { return ++depth_ <= JsonLimits{}.maxDepth; }
    bool end_array() override { return --depth_ >= 0; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    int depth_ = 0;
};

// A JSON object within the bounds of outside JSON; the lexer also holds it to be UTF-8 throughout.
bool isEventLine(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] != '{' || line.size() > JsonLimits{}.maxBytes) return false;
    BoundedCheck check;
    // The parse also demands that nothing but white space follows the object, so {"a":1} 2 is
    // refused.
    return nlohmann::json::sax_parse(line, &check);
}

std::string seconds(double s) {
    return std::to_string(static_cast<long long>(std::ceil(s))) + " s";
}

}  // namespace

CollectorQueue::CollectorQueue(Options options)
    : options_(std::move(options)),
      ackFailures_([this](const std::string& line) { say("collector: " + line); }, "acknowledgement", "kept"),
      compactFailures_([this](const std::string& line) { say("collector: " + line); }, "compaction", "done"),
      conflicts_([this](const std::string& line) { say("collector: " + line); }, "batch", "taken") {}

void CollectorQueue::addStream(const std::string& name, const std::filesystem::path& file,
                               nlohmann::json fields) {
    // A known name keeps its file and offset. Streams are never removed or reordered, so the index
    // in a Post stays valid while more are added.
    auto same =
        std::find_if(streams_.begin(), streams_.end(), [&](const Stream& s) { return s.name == name; });
    if (same != streams_.end())
        same->fields = std::move(fields);
    else
        streams_.push_back({name, file, std::move(fields), std::nullopt});
}

std::optional<CollectorQueue::Post> CollectorQueue::next() {
    for (size_t k = 0; k < streams_.size(); ++k) {
        // With three streams and turn_ at 2 the order is 2, 0, 1.
        const size_t index = (turn_ + k) % streams_.size();
        if (std::optional<Post> post = nextOf(streams_[index], index)) {
            // Left on this stream, so a failed post is followed by the same stream; answered()
            // moves on after a success.
            turn_ = index;
            return post;
        }
    }
    return std::nullopt;
}

bool CollectorQueue::answered(const Post& post, const HttpPoster::Answer& answer) {
    assert(post.stream < streams_.size());
    const bool conflict = options_.passOverConflicts && answer.status == 409;
    if (conflict) {
        // Sent again it would be refused again, and everything after it would wait behind it for ever.
        Stream& stream = streams_[post.stream];
        conflicts_.failed("the collector holds other events in its range (HTTP 409)",
                          "the collector holds other events where bytes " + std::to_string(post.from) +
                              " to " + std::to_string(post.to) + " of the stream " + stream.name +
                              " lie (HTTP 409) and will never take them; passed over");
    } else if (answer.status >= 200 && answer.status <= 299) {
        conflicts_.succeeded();
    }
    if (conflict || (answer.status >= 200 && answer.status <= 299)) {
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
        if (!s.ack || s.ack->position(s.ack->acked) < EventFile::size(s.file)) return false;
    return true;
}

std::optional<CollectorQueue::Post> CollectorQueue::nextOf(Stream& stream, size_t index) {
    while (true) {
        const EventFile::Batch batch = nextBatch(stream);
        if (batch.end == batch.begin) return std::nullopt;
        const uint64_t from = stream.ack->base + batch.begin;
        const uint64_t to = stream.ack->base + batch.end;

        // The lines go out as they are: checked, but not parsed into values and written out again.
        std::string events;
        size_t broken = batch.oversized;
        for (const std::string& line : batch.lines) {
            if (!isEventLine(line)) {
                ++broken;
                continue;
            }
            if (!events.empty()) events += ',';
            events += line;
        }
        if (broken > 0)
            say("collector: passed over " + std::to_string(broken) + " broken line(s) of " +
                stream.file.string());
        if (events.empty()) {
            acknowledge(stream, to);
            continue;
        }
        if (stream.ack->sendingTo != to) {
            // Kept before the post: whatever happens to it, the next post of this stream is this range.
            stream.ack->sendingTo = to;
            keep(stream);
        }

        nlohmann::ordered_json head = {{"stream", stream.name}, {"from", from}, {"to", to}};
        for (const auto& [key, value] : options_.batchFields.items()) head[key] = value;
        for (const auto& [key, value] : stream.fields.items()) head[key] = value;
        std::string body = head.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        body.pop_back();  // its closing brace: the events come last
        body += ",\"events\":[";
        body += events;
        body += "]}";
        return Post{index, from, to, std::move(body)};
    }
}

// The batch in flight again when there is one (a retry, or the post a killed process made), else the
// lines after the acknowledged ones.
EventFile::Batch CollectorQueue::nextBatch(Stream& stream) {
    const AckRecord& ack = acknowledged(stream);
    const uint64_t from = ack.position(ack.acked);
    if (ack.sendingTo) {
        const uint64_t to = ack.position(*ack.sendingTo);
        EventFile::Batch again = EventFile::read(stream.file, from, SIZE_MAX, static_cast<size_t>(to - from));
        if (again.end == to) return again;
        stream.ack->sendingTo.reset();  // the file no longer has those lines whole: a range of its own then
    }
    return EventFile::read(stream.file, from, options_.maxBatchLines, options_.maxBatchBytes);
}

AckRecord& CollectorQueue::acknowledged(Stream& stream) {
    if (!stream.ack) {
        stream.ack = AckRecord::read(stream.file);
        if (!stream.ack) {
            // Sending again is better than losing: the collector can drop what it has by its range.
            say("collector: " + EventFile::ackPath(stream.file).string() +
                " is unreadable; delivering the stream " + stream.name + " from its start");
            stream.ack = AckRecord{};
        }
    }
    AckRecord& ack = *stream.ack;
    const uint64_t size = EventFile::size(stream.file);
    if (ack.position(ack.acked) > size) {
        say("collector: " + stream.file.string() +
            " is shorter than what was delivered of it; delivering it from its start");
        ack.acked = ack.base;
        ack.sendingTo.reset();
    }
    if (ack.sendingTo && ack.position(*ack.sendingTo) > size) ack.sendingTo.reset();
    return ack;
}

void CollectorQueue::acknowledge(Stream& stream, uint64_t offset) {
    AckRecord& ack = acknowledged(stream);  // a post may be answered before this queue read the stream's .ack
    ack.acked = offset;
    ack.sendingTo.reset();
    if (ack.acked - ack.base >= options_.compactAfterBytes) {
        std::string problem;
        if (EventFile::compact(stream.file, ack, ack.acked, &problem)) {
            compactFailures_.succeeded();
            return;
        }
        compactFailures_.failed(problem, problem + "; the delivered lines stay in the file for now");
    }
    keep(stream);
}

void CollectorQueue::keep(Stream& stream) {
    std::string problem;
    if (AckRecord::write(stream.file, *stream.ack, &problem))
        ackFailures_.succeeded();
    else
        ackFailures_.failed(problem, problem + "; a later run will deliver those events again");
}

void CollectorQueue::say(const std::string& line) const {
    if (options_.report) options_.report(line);
}
