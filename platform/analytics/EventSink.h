#pragma once
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/analytics/EventFile.h"
#include "platform/engine/DateTime.h"

class EventDelivery;
class EventJournal;

// Where one event service puts what it is given: a line {"time", "event", "params"} appended to its file,
// the same entry in the journal, and a nudge to the collector sender. Main thread only.
class EventSink {
  public:
    struct Options {
        std::string service;              // the journal's name of the service, e.g. "analytics"
        std::filesystem::path file;       // its JSON-lines file
        std::function<DateTime()> now;    // the local date-time of the stamps
        EventJournal* journal = nullptr;  // optional
        EventDelivery* sender = nullptr;  // optional; told when a line was appended
        // Without a sender nothing takes the lines: past this size the file drops its oldest ones, keeping
        // about half of it, with one console line (EventFile's maxBytes).
        uint64_t maxBytesWithoutSender = 4 * 1024 * 1024;
    };
    explicit EventSink(Options options);

    // Appends the event; params is a JSON object. On failure returns false and sets *problem; the journal
    // then records nothing.
    bool write(const std::string& name, const nlohmann::ordered_json& params, std::string* problem);
    // The file's line for an event, stamped "yyyy-MM-ddTHH:mm:ss.fff" in local time. Text that is not
    // UTF-8 comes out with U+FFFD in its place.
    static std::string line(const DateTime& time, const std::string& name,
                            const nlohmann::ordered_json& params);

    const std::filesystem::path& file() const { return file_.path(); }

  private:
    Options options_;
    EventFile file_;
};
