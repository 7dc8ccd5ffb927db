#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/Experiment.h"

// The operator's experiments file (JSON, within the bounds of outside JSON):
//   {"base": {"intfreq": 60},
//    "experiments": [{"name": "short-intervals", "start": "2027-01-01T00:00:00Z", "stop":
//    "2027-02-01T00:00:00Z",
//                     "variants": [{"name": "control", "weight": 1, "settings": {}},
//                                  {"name": "thirty", "weight": 1, "settings": {"intfreq": 30}}]}]}
// read again whenever its modification time or size changes, so an edit takes effect without a restart.
// A file that can't be read or doesn't hold up keeps the last good one in force and costs one log line.
class ExperimentFile {
  public:
    using Log = std::function<void(const std::string&)>;

    ExperimentFile(std::filesystem::path path, Log log);

    // The set in force, having looked whether the file changed. Safe from any thread.
    std::shared_ptr<const ExperimentSet> current();

    // The set a text describes, or nullopt with *problem (one phrase naming the field).
    static std::optional<ExperimentSet> parse(const std::string& text, std::string* problem);
    // What a data dir starts with: base settings and no experiment.
    static const char* starterText();

  private:
    struct Stamp {
        std::filesystem::file_time_type modified;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };

    std::filesystem::path path_;
    Log log_;
    std::mutex mutex_;
    std::optional<Stamp> seen_;
    std::shared_ptr<const ExperimentSet> current_;
};
