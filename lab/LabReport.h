#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "lab/LabRow.h"
#include "lab/LabSweep.h"

// report.html of a sweep, made from its rows: per swept setting and level the win rate, the lost fights
// before the win (retries, with the difficulty walls marked), the gold, both sides' strength and the fight
// length, as plots drawn by gnuplot and embedded in the page, and tables of the walls and of the runs
// that ended early. The plots' data and gnuplot script stay beside it in plots/.
class LabReport {
  public:
    // Mean lost fights before the win at which a level counts as a difficulty wall.
    static constexpr double wallRetries = 3.0;

    // Writes outDir/report.html and outDir/plots/. False with *error set when the page can't be written; when
    // gnuplot can't draw, the page is written without plots, *plotsMissing says why and the call succeeds.
    static bool write(const std::filesystem::path& outDir, const LabSweep& sweep,
                      const std::vector<LabRow>& rows, std::string* plotsMissing, std::string* error);
};
