/*
 * Appends app events to a file through a sink, but only after init has found or made the file's
 * folder. Activations and named events both end in record, which holds the checks and reports how
 * the write went.
 */
#include "platform/analytics/AppEventsService.h"

#include "platform/engine/Log.h"

AppEventsService::AppEventsService(EventSink::Options options)
    : sink_(std::move(options)),
      failures_([](const std::string& line) { Log::write("appevents: " + line); }, "event", "recorded") {}

void AppEventsService::init(const std::function<void()>& onInitComplete) {
    if (!initialized_) {
        std::error_code ec;
        const std::filesystem::path folder = sink_.file().parent_path();
        // A bare file name has no parent path, so there is no folder to create.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (ec || (!folder.empty() && !std::filesystem::is_directory(folder, ec))) {
            Log::write("appevents: not initialised: cannot create the folder " + folder.string());
            return;
        }
        initialized_ = true;
    }
    // Runs on every successful init, also when an earlier call did the work.
    if (onInitComplete) onInitComplete();
}

void AppEventsService::activateApp() {
    record(activationEvent, nlohmann::ordered_json::object());
}

void AppEventsService::logAppEvent(const std::string& name, std::optional<double> valueToSum,
                                   const std::map<std::string, std::string>& params) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) fields[key] = value;
    // Set after the parameters, so it replaces one named "value": "x" with a valueToSum of 2.5 is
    // recorded as 2.5.
    if (valueToSum) fields["value"] = *valueToSum;
    record(name, fields);
}

void AppEventsService::record(const std::string& name, const nlohmann::ordered_json& params) {
    // Checked before the name, so an unnamed event before init gets this line only.
    if (!initialized_) {
        Log::write("appevents: the event " + name + " was ignored: the service is not initialised");
        return;
    }
    if (name.empty()) {
        Log::write("appevents: an event without a name was ignored");
        return;
    }
    std::string problem;
    if (sink_.write(name, params, &problem))
        failures_.succeeded();
    else
        failures_.failed(problem, "the event " + name + " was not recorded: " + problem);
}
