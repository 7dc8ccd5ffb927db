#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// `mergearmy lab`: the balance lab. The bot plays the game headless over a range of levels, for many seeds
// and every combination of swept remote settings, one process per run; the fights go to DIR/lab.csv, the
// sweep and how each run ended to DIR/sweep.json, and the plots and tables to DIR/report.html. A sweep can
// be run in slices (--shard K/N) on many machines and joined with `lab merge` into the same CSV and report
// as one run. Exit codes: 0 done, 1 a run failed or the results could not be written, 2 bad flags.
class Lab {
  public:
    // args follow the word "lab"; err gets the progress bar and the messages.
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
