/*
 * Turns a posted body into a CollectBatch, or into one phrase saying what is wrong with it. The
 * bounded reader judges the body first; then parse reads it again with member order kept, checks
 * the fields one after another and stops at the first that fails. Events go through readEvent one
 * by one. Last, elementLengths scans the raw body to measure each event's text, which the parsed
 * document no longer knows.
 */
#include "server/CollectBatch.h"

#include <cctype>
#include <limits>

#include "platform/json/JsonReader.h"

namespace {

// Objects keep their members' order: parameters are stored as the game wrote them.
using Json = nlohmann::ordered_json;

// Counted in bytes, not characters; the refusal in readEvent spells out the 200 and has to change
// with it.
constexpr size_t maxEventNameBytes = 200;
constexpr size_t maxTimeBytes = 64;
// Offsets are kept as signed 64-bit integers by both databases.
constexpr uint64_t maxOffset = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// Returns false so that a bool reader can set the problem and leave in one statement; parse drops
// that false with a comma and returns nullopt instead.
bool fail(std::string* problem, std::string text) {
    *problem = std::move(text);
    return false;
}

// A number counts as unsigned only when written without sign, fraction or exponent, so -1, 1.0 and
// "5" are refused, with the same phrase as a missing key. On failure *value stays as it was.
bool readOffset(const Json& body, const char* key, uint64_t* value, std::string* problem) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number_unsigned() || found->get<uint64_t>() > maxOffset)
        return fail(problem, std::string("\"") + key + "\" is not a whole number of bytes");
    *value = found->get<uint64_t>();
    return true;
}

// Fills *event field by field, so after a false it may be half filled; parse then gives up the
// whole batch.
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
    // A missing time is allowed and leaves the field empty.
    if (const auto time = line.find("time"); time != line.end()) {
        if (!time->is_string() || time->get_ref<const std::string&>().size() > maxTimeBytes ||
            time->get_ref<const std::string&>().find('\0') != std::string::npos)
            return fail(problem, where + ".time is not a date-time text");
        event->time = time->get<std::string>();
    }
    // Set first, so that an event without parameters still stores a valid JSON object.
    event->params = "{}";
    if (const auto params = line.find("params"); params != line.end()) {
        if (!params->is_object()) return fail(problem, where + ".params is not an object");
        // Written on one line, with non-ASCII characters kept as they are. The replace handler
        // puts U+FFFD for bytes that are not valid UTF-8, where the default handler would throw. A
        // NUL comes out as an escape, so the text itself holds none.
        event->params = params->dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return true;
}

// The length of each element's text, between its delimiters, of the array that is the value of the top-level
// key "events" (its last occurrence, as the parser keeps the last); the body is valid JSON.
std::vector<uint64_t> elementLengths(std::string_view body) {
    std::vector<uint64_t> lengths, last;
    // Depth is 1 inside the top-level object and 2 directly inside the "events" array. For
    // "events":[{"a":1}, {}] the lengths are 7 and 3: the comma ends the first element, and the
    // space after it counts towards the second.
    int depth = 0;
    bool inString = false, escaped = false, inEvents = false, nextIsEvents = false;
    std::string_view lastString;
    size_t stringStart = 0, elementStart = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string, while a quote after an escaped backslash does.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
                lastString = body.substr(stringStart, i - stringStart);
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                stringStart = i + 1;
                break;
            case ':':
                // The depth test keeps out an "events" key inside an event's own parameters. The
                // key is compared as written, with escapes not decoded.
                nextIsEvents = depth == 1 && lastString == "events";
                break;
            case '[':
            case '{':
                ++depth;
                // Depth has already been raised for this bracket, hence 2 and not 1.
                if (c == '[' && depth == 2 && nextIsEvents) {
                    inEvents = true;
                    lengths.clear();
                    elementStart = i + 1;
                }
                nextIsEvents = false;
                break;
            case ']':
            case '}':
                // Depth is lowered only after this test, so the array's own closing bracket still
                // sees 2. The last element has no comma after it and is added here; an array
                // holding nothing but white space adds none.
                if (inEvents && depth == 2) {
                    if (body.substr(elementStart, i - elementStart).find_first_not_of(" \t\r\n") !=
                        std::string_view::npos)
                        lengths.push_back(i - elementStart);
                    inEvents = false;
                    last = lengths;
                }
                --depth;
                break;
            case ',':
                // Commas deeper down separate members within an event and are passed over.
                if (inEvents && depth == 2) {
                    lengths.push_back(i - elementStart);
                    elementStart = i + 1;
                }
                nextIsEvents = false;
                break;
            default:
                // White space may stand between the colon and the bracket; any other character
                // means the value is not an array.
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') nextIsEvents = false;
        }
    }
    return last;
}

}  // namespace

std::optional<CollectBatch> CollectBatch::parse(std::string_view body, std::string* problem) {
    // The bounded reader refuses what is too large or too deep; what passes is read again keeping the order
    // of members, which the bounded reader's documents don't.
    if (!JsonReader::parse(body, JsonLimits{maxBodyBytes, 64}, problem)) return std::nullopt;
    // With exceptions turned off, a syntax error gives a discarded value, which the next line
    // tests.
    std::optional<Json> document = Json::parse(body, nullptr, false);
    if (document->is_discarded()) return fail(problem, "the body is not JSON"), std::nullopt;
    if (!document->is_object()) return fail(problem, "the body is not a JSON object"), std::nullopt;
    CollectBatch batch;
    const Json& doc = *document;
    const auto install = doc.find("install");
    // The type is tested before get_ref, which throws when the value is not a string.
    if (install == doc.end() || !install->is_string() || !isInstallId(install->get_ref<const std::string&>()))
        return fail(problem, "\"install\" is not an install id"), std::nullopt;
    batch.install = install->get<std::string>();
    const auto stream = doc.find("stream");
    if (stream == doc.end() || !stream->is_string() || !isStreamName(stream->get_ref<const std::string&>()))
        return fail(problem, "\"stream\" is not a stream name"), std::nullopt;
    batch.stream = stream->get<std::string>();
    if (!readOffset(doc, "from", &batch.from, problem) || !readOffset(doc, "to", &batch.to, problem))
        return std::nullopt;
    // An empty range is refused too: from 812 to 812 fails.
    if (batch.to <= batch.from) return fail(problem, "\"to\" is not after \"from\""), std::nullopt;
    if (const auto key = doc.find("write_key"); key != doc.end()) {
        if (!key->is_string()) return fail(problem, "\"write_key\" is not a text"), std::nullopt;
        batch.writeKey = key->get<std::string>();
    }
    const auto events = doc.find("events");
    if (events == doc.end() || !events->is_array())
        return fail(problem, "\"events\" is not a list"), std::nullopt;
    // Sized beforehand so that readEvent fills each element in place; an empty list passes and
    // gives a batch without events.
    batch.events.resize(events->size());
    for (size_t i = 0; i < events->size(); ++i)
        if (!readEvent((*events)[i], i, &batch.events[i], problem)) return std::nullopt;
    batch.lineBytes = elementLengths(body);
    // Lengths belong to events by index, so when the counts differ none is kept rather than some
    // being paired with the wrong event.
    if (batch.lineBytes.size() != batch.events.size()) batch.lineBytes.clear();
    return batch;
}

// The cast matters: isalnum is undefined for negative values, which bytes above 127 become where
// char is signed.
bool CollectBatch::isInstallId(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

// Plain range tests, so unlike isInstallId the answer does not depend on the C locale.
bool CollectBatch::isStreamName(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text)
        if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}
