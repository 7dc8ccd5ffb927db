/*
 * Turns an event into one line of JSON and appends it to the service's file; the journal and the
 * sender hear of it only once that append has succeeded.
 */
#include "platform/analytics/EventSink.h"

#include <cstdio>

#include "platform/analytics/EventDelivery.h"
#include "platform/analytics/EventJournal.h"
#include "platform/engine/Log.h"

namespace {

std::string stamp(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year(), t.month(), t.day(),
                  t.hour(), t.minute(), t.second(), t.millisecond());
    return text;
}

}  // namespace

// file_ is built from options_, not from the moved-from parameter, so options_ must stay declared
// first. With a sender the limit is 0: no line is dropped for size.
EventSink::EventSink(Options options)
    : options_(std::move(options)),
      file_(options_.file, options_.sender ? 0 : options_.maxBytesWithoutSender) {}

std::string EventSink::line(const DateTime& time, const std::string& name,
                            const nlohmann::ordered_json& params) {
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    event["time"] = stamp(time);
    event["event"] = name;
    event["params"] = params;
    // Indent -1 keeps the event on one line, which the file format depends on; with the default
    // handler dump() would throw on invalid UTF-8.
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool EventSink::write(const std::string& name, const nlohmann::ordered_json& params, std::string* problem) {
    const DateTime now = options_.now ? options_.now() : DateTime();
    if (!file_.append(line(now, name, params), problem)) return false;
    if (!file_.dropped().empty()) Log::write(options_.service + ": " + file_.dropped());
    if (options_.journal) options_.journal->record({options_.service, name, params});
    if (options_.sender) options_.sender->notify();
    return true;
}
