#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/analytics/EventFile.h"
#include "platform/analytics/EventSink.h"
#include "platform/analytics/FailureReport.h"
#include "platform/engine/Secret.h"

enum class AttributionEnvironment { Sandbox, Production };
// The service's own console lines at this level and above are written.
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AttributionConfig {
    Secret appToken;  // names the app to the collector; goes into every delivered batch, never into a log
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    bool allowSuppressLogLevel = false;  // without it, Suppress means Assert
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
};

struct AttributionEvent {
    Secret token;          // the event, as the attribution side knows it
    Secret transactionId;  // optional; an event whose id was tracked before is dropped as a duplicate
};

// Our attribution service: events identified by token, each appended as one line to its file once the
// service has started with a configuration, and delivered to the collector with the app token and the
// environment. Tokens are secrets: the service's console lines never show one. Main thread only.
class AttributionService {
  public:
    explicit AttributionService(EventSink::Options options);

    // Starts the service: later tracks are accepted. Refused (false, one console line) without an app
    // token. A second start keeps the first configuration.
    bool start(const AttributionConfig& config);
    bool started() const { return started_; }

    // Records the event. A transaction id tracked before (in this run or an earlier one) drops the event
    // as a duplicate, which still counts as tracked; the ids are kept in FILE.transactions, beside the
    // event file. Returns false, with one console line, when the event was not recorded: the service has
    // not started, the token is empty, or the file can't be written (a run of such failures with the same
    // problem: the first few lines, then one with the count, see FailureReport).
    bool trackEvent(const AttributionEvent& event);

    static const char* toString(AttributionEnvironment environment);

  private:
    void say(AttributionLogLevel level, const std::string& line) const;
    void loadTransactions();
    void saveTransactions();

    EventSink::Options options_;
    EventSink sink_;
    bool started_ = false;
    AttributionConfig config_;
    std::set<std::string> transactions_;  // ids already tracked
    EventFile transactionsFile_;          // their record across runs
    std::vector<std::string> unsaved_;    // ids tracked but not yet in transactionsFile_
    FailureReport failures_;              // last: its end may write a line through say()
};
