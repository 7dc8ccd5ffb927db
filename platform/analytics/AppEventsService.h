#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/analytics/EventSink.h"
#include "platform/analytics/FailureReport.h"

// Our app-events service: it is initialised once per process, then an activation of the app and named app
// events with an optional value to sum and text parameters are appended as lines to its file. Main thread
// only.
class AppEventsService {
  public:
    // The event name an activation is recorded under.
    static constexpr const char* activationEvent = "app_activated";

    explicit AppEventsService(EventSink::Options options);

    bool isInitialized() const { return initialized_; }
    // Makes the service ready (its file's folder exists) and then calls onInitComplete, before returning.
    // When the service can't be made ready, says so in one console line and does not call it; a later init
    // tries again.
    void init(const std::function<void()>& onInitComplete);
    // Records an activation of the app. Ignored, with one console line, before init.
    void activateApp();
    // Records the event; valueToSum, when given, goes beside the parameters as "value". Ignored, with one
    // console line, before init or when the file can't be written (a run of such failures with the same
    // problem: the first few lines, then one with the count, see FailureReport).
    void logAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const std::map<std::string, std::string>& params);

  private:
    void record(const std::string& name, const nlohmann::ordered_json& params);

    EventSink sink_;
    FailureReport failures_;
    bool initialized_ = false;
};
