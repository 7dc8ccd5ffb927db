#include "server/CollectBatch.h"

#include <cctype>
#include <limits>

#include "platform/json/JsonReader.h"

namespace {

// Objects keep their members' order: parameters are stored as the game wrote them.
using Json = nlohmann::ordered_json;

constexpr size_t maxEventNameBytes = 200;
constexpr size_t maxTimeBytes = 64;
// Offsets are kept as signed 64-bit integers by both databases.
constexpr uint64_t maxOffset = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

bool fail(std::string* problem, std::string text) {
    *problem = std::move(text);
    return false;
}

bool readOffset(const Json& body, const char* key, uint64_t* value, std::string* problem) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number_unsigned() || found->get<uint64_t>() > maxOffset)
        return fail(problem, std::string("\"") + key + "\" is not a whole number of bytes");
    *value = found->get<uint64_t>();
    return true;
}

bool readEvent(const Json& line, size_t index, CollectedEvent* event, std::string* problem) {
    const std::string where = "events[" + std::to_string(index) + "]";
    if (!line.is_object()) return fail(problem, where + " is not an object");
    const auto name = line.find("event");
    // Names and times are kept as database texts, which can't hold a NUL.
    if (name == line.end() || !name->is_string() || name->get_ref<const std::string&>().empty() ||
        name->get_ref<const std::string&>().size() > maxEventNameBytes ||
        name->get_ref<const std::string&>().find('\0') != std::string::npos)
        return fail(problem, where + ".event is not a name of 1 to 200 bytes");
    event->name = name->get<std::string>();
    if (const auto time = line.find("time"); time != line.end()) {
        if (!time->is_string() || time->get_ref<const std::string&>().size() > maxTimeBytes ||
            time->get_ref<const std::string&>().find('\0') != std::string::npos)
            return fail(problem, where + ".time is not a date-time text");
        event->time = time->get<std::string>();
    }
    event->params = "{}";
    if (const auto params = line.find("params"); params != line.end()) {
        if (!params->is_object()) return fail(problem, where + ".params is not an object");
        event->params = params->dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return true;
}

}  // namespace

std::optional<CollectBatch> CollectBatch::parse(std::string_view body, std::string* problem) {
    // The bounded reader refuses what is too large or too deep; what passes is read again keeping the order
    // of members, which the bounded reader's documents don't.
    if (!JsonReader::parse(body, JsonLimits{maxBodyBytes, 64}, problem)) return std::nullopt;
    std::optional<Json> document = Json::parse(body, nullptr, false);
    if (document->is_discarded()) return fail(problem, "the body is not JSON"), std::nullopt;
    if (!document->is_object()) return fail(problem, "the body is not a JSON object"), std::nullopt;
    CollectBatch batch;
    const Json& doc = *document;
    const auto install = doc.find("install");
    if (install == doc.end() || !install->is_string() || !isInstallId(install->get_ref<const std::string&>()))
        return fail(problem, "\"install\" is not an install id"), std::nullopt;
    batch.install = install->get<std::string>();
    const auto stream = doc.find("stream");
    if (stream == doc.end() || !stream->is_string() || !isStreamName(stream->get_ref<const std::string&>()))
        return fail(problem, "\"stream\" is not a stream name"), std::nullopt;
    batch.stream = stream->get<std::string>();
    if (!readOffset(doc, "from", &batch.from, problem) || !readOffset(doc, "to", &batch.to, problem))
        return std::nullopt;
    if (batch.to <= batch.from) return fail(problem, "\"to\" is not after \"from\""), std::nullopt;
    if (const auto key = doc.find("write_key"); key != doc.end()) {
        if (!key->is_string()) return fail(problem, "\"write_key\" is not a text"), std::nullopt;
        batch.writeKey = key->get<std::string>();
    }
    const auto events = doc.find("events");
    if (events == doc.end() || !events->is_array())
        return fail(problem, "\"events\" is not a list"), std::nullopt;
    batch.events.resize(events->size());
    for (size_t i = 0; i < events->size(); ++i)
        if (!readEvent((*events)[i], i, &batch.events[i], problem)) return std::nullopt;
    return batch;
}

bool CollectBatch::isInstallId(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

bool CollectBatch::isStreamName(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text)
        if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}
