#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Secret.h"

// One remote setting swept by the lab: every value is a run of its own.
struct LabSetting {
    std::string key;
    std::vector<int32_t> values;
};

// The flags of `mergearmy lab`:
//   mergearmy lab [--levels A-B] [--seeds N] [--policy NAME] [--set KEY=V1,V2,...]... [--jobs N]
//                 [--out DIR] [--shard K/N] [--max-retries N] [--rocket on|off] [--rewarded on|off|P]
//                 [--session N] [--break HOURS] [--churn K] [--server URL [--write-key KEY]]
//   mergearmy lab merge --out DIR SHARD_DIR...
//   mergearmy lab tune --target T [--target T]... [--experiment NAME] [the sweep's flags]
// and --help. A sweep is every combination of the swept values (the first --set varies slowest) times
// every seed 1..N; each (combination, seed) is one job, numbered in that order.
struct LabOptions {
    bool wantsHelp = false;
    bool merge = false;                    // `lab merge`: join the shards' results
    bool tune = false;                     // `lab tune`: a grid search for the targets (LabTune)
    std::vector<std::string> targets;      // --target, as written
    std::vector<std::string> mergeInputs;  // the shards' output folders
    int firstLevel = 1, lastLevel = 20;
    int seeds = 4;
    std::string policy = "greedy-merge";
    std::vector<LabSetting> sets;
    std::optional<int> jobs;  // processes at once; default: the processors this process may use
    std::string out = "lab-out";
    int shard = 1, shardCount = 1;
    int maxRetries = 30;
    bool rocket = true;
    double rewarded = 0;    // the chance an offered rewarded ad is watched: off 0, on 1
    int sessionLevels = 0;  // a session ends after this many levels won, then the game starts again; 0: one
    double breakHours = 8;  // the clock's jump between two sessions
    int churnLosses = 3;    // the report's churn model: a player quits after this many losses in a row
    // --server: each run is an install of our live-ops server at this address (no trailing '/'): it
    // fetches its settings from URL/v1/config and delivers its events to URL/v1/collect. Empty: offline.
    std::string server;
    // The server's write key: --write-key, else the environment's MERGEARMY_WRITE_KEY. Never logged.
    Secret writeKey;
    std::string experiment;     // lab tune --experiment: the name of the experiment entry it writes
    std::optional<int> runJob;  // hidden: run that one job here and report on standard output

    // args follow the word "lab". On a bad flag returns nullopt and sets *error to one line.
    // Reads MERGEARMY_WRITE_KEY when --server is given without --write-key.
    static std::optional<LabOptions> parse(const std::vector<std::string>& args, std::string* error);
    static std::string helpText();
    static const char* usage();

    // The jobs of the whole sweep, and whether job `index` belongs to this shard.
    int jobCount() const;
    bool inShard(int index) const { return index % shardCount == shard - 1; }
    // The swept values of job `index`, key by key in --set order.
    std::vector<std::pair<std::string, int32_t>> settingsOf(int index) const;
    uint64_t seedOf(int index) const { return static_cast<uint64_t>(index % seeds) + 1; }
    // "levelvariant=2 hybridvariant=0", or "defaults" when nothing is swept.
    std::string settingsLabel(int index) const;
    int combinationCount() const;
};
