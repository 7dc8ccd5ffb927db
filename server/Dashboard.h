#pragma once
#include <cstdint>
#include <string>

#include "server/Experiment.h"
#include "server/Storage.h"

// The operator's dashboard: for each experiment of the file, per variant the installs, retention, ads and
// revenue with 95% intervals, each other variant's difference from the first (the control) with its
// interval, and SVG plots of the funnel, the first-try win rate and the tries per level. One HTML page,
// no script; everything taken from the data is escaped.
class Dashboard {
  public:
    static std::string page(Storage& storage, const ExperimentSet& set, int64_t now);
    // The login form (POST /login, field "token"); `refused` says the last token was wrong.
    static std::string loginPage(bool refused);
};
