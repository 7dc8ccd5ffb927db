#include "platform/analytics/AttributionService.h"

#include <fstream>

#include "platform/analytics/EventDelivery.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonReader.h"

namespace {

std::filesystem::path transactionsPathOf(const std::filesystem::path& file) {
    std::filesystem::path path = file;
    path += ".transactions";
    return path;
}

}  // namespace

AttributionService::AttributionService(EventSink::Options options)
    : options_(options),
      sink_(std::move(options)),
      transactionsFile_(transactionsPathOf(options_.file)),
      failures_([this](const std::string& line) { say(AttributionLogLevel::Error, line); }, "event",
                "tracked") {}

const char* AttributionService::toString(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

bool AttributionService::start(const AttributionConfig& config) {
    if (started_) {
        say(AttributionLogLevel::Warn, "already started; the first configuration stays");
        return true;
    }
    if (config.appToken.empty()) {
        say(AttributionLogLevel::Error, "not started: the configuration has no app token");
        return false;
    }
    config_ = config;
    if (config_.logLevel == AttributionLogLevel::Suppress && !config_.allowSuppressLogLevel)
        config_.logLevel = AttributionLogLevel::Assert;
    loadTransactions();
    started_ = true;
    if (options_.sender) {
        options_.sender->addStream(
            "attribution", options_.file,
            {{"app_token", config_.appToken.reveal()}, {"environment", toString(config_.environment)}});
    }
    say(AttributionLogLevel::Info,
        std::string("started in the ") + toString(config_.environment) + " environment");
    return true;
}

bool AttributionService::trackEvent(const AttributionEvent& event) {
    if (!started_) {
        say(AttributionLogLevel::Error, "an event was not tracked: the service has not started");
        return false;
    }
    if (event.token.empty()) {
        say(AttributionLogLevel::Error, "an event without a token was not tracked");
        return false;
    }
    const std::string& id = event.transactionId.reveal();
    if (!id.empty() && transactions_.count(id)) {
        say(AttributionLogLevel::Info, "an event with a transaction id tracked before was dropped");
        return true;
    }
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    if (!id.empty()) params["transaction_id"] = id;
    std::string problem;
    if (!sink_.write(event.token.reveal(), params, &problem)) {
        failures_.failed(problem, "an event was not tracked: " + problem);
        return false;
    }
    failures_.succeeded();
    if (!id.empty()) {
        transactions_.insert(id);
        unsaved_.push_back(id);
    }
    saveTransactions();
    return true;
}

void AttributionService::say(AttributionLogLevel level, const std::string& line) const {
    if (level < config_.logLevel || config_.logLevel == AttributionLogLevel::Suppress) return;
    // Info lines trace what the service does; warnings and errors are for the terminal.
    if (level < AttributionLogLevel::Warn) {
        Log::debug("attribution: " + line);
    } else {
        Log::write("attribution: " + line);
    }
}

// The ids of earlier runs are kept aside, one JSON string a line, as the event file drops the lines the
// collector took. The event file's own lines count too: an older build kept its ids there only, and a
// process killed right after tracking an event had no time to put its id aside.
void AttributionService::loadTransactions() {
    std::ifstream kept(transactionsFile_.path(), std::ios::binary);
    std::string text;
    while (std::getline(kept, text)) {
        std::string why;
        const auto id = JsonReader::parse(text, JsonLimits{}, &why);
        if (id && id->is_string()) transactions_.insert(id->get<std::string>());
    }
    std::ifstream in(options_.file, std::ios::binary);
    while (std::getline(in, text)) {
        std::string why;
        const auto line = JsonReader::parse(text, JsonLimits{}, &why);
        if (!line || !line->is_object() || !line->contains("params") || !(*line)["params"].is_object())
            continue;
        const nlohmann::json& params = (*line)["params"];
        const auto id = params.find("transaction_id");
        if (id != params.end() && id->is_string() && transactions_.insert(id->get<std::string>()).second)
            unsaved_.push_back(id->get<std::string>());
    }
    saveTransactions();
}

// Puts the ids not yet kept aside there. One that fails (a full disk) stays in the event file's line for
// now, and is tried again with the next event tracked.
void AttributionService::saveTransactions() {
    std::string problem;
    while (!unsaved_.empty() && transactionsFile_.append(nlohmann::json(unsaved_.front()).dump(), &problem))
        unsaved_.erase(unsaved_.begin());
}
