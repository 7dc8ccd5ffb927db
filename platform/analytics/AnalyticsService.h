#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/analytics/EventSink.h"
#include "platform/analytics/FailureReport.h"

// Our event analytics service: named events, some with an ordered list of parameters whose values are
// text or numbers, each appended as one line to its file (and from there delivered to the collector when
// the run has one). Main thread only.
class AnalyticsService {
  public:
    using Value = std::variant<std::string, double>;
    using Params = std::vector<std::pair<std::string, Value>>;

    explicit AnalyticsService(EventSink::Options options);

    // Records the event. Refused, with one console line, for an empty name, or when the file can't be
    // written (a run of such failures with the same problem: the first few lines, then one with the count,
    // see FailureReport); returns whether it was recorded. A parameter name given twice keeps its first place
    // and its last value.
    bool logEvent(const std::string& name, const Params& params = {});

  private:
    EventSink sink_;
    FailureReport failures_;
};
