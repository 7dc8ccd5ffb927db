/*
 * Builds one JSON object from an event's parameters, hands it to the sink under the event's name,
 * and tells the failure report how each write ended.
 */
#include "platform/analytics/AnalyticsService.h"

#include "platform/engine/Log.h"

AnalyticsService::AnalyticsService(EventSink::Options options)
    : sink_(std::move(options)),
      failures_([](const std::string& line) { Log::write("analytics: " + line); }, "event", "recorded") {}

bool AnalyticsService::logEvent(const std::string& name, const Params& params) {
    if (name.empty()) {
        Log::write("analytics: an event without a name was not recorded");
        return false;
    }
    // Starts as an object, so an event without parameters carries {} and not null.
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        const std::string& field = key;  // clang 14 (the web build's) cannot capture a structured binding
        // Keeps the type held: the string "5" becomes JSON text, the double 5 a number.
        std::visit([&fields, &field](const auto& v) { fields[field] = v; }, value);
    }
    std::string problem;
    if (sink_.write(name, fields, &problem)) {
        failures_.succeeded();
        return true;
    }
    failures_.failed(problem, "the event " + name + " was not recorded: " + problem);
    return false;
}
