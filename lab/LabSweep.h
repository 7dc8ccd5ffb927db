#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

struct LabOptions;

// How one run of a sweep ended.
struct LabRunEnd {
    int job = 0;
    std::string settings;
    uint64_t seed = 1;
    std::string end;  // "done", "wall", "stalled" or "failed"
    int level = 0;    // the level it ended at
    std::string message;
};

// sweep.json beside lab.csv: what was swept (so shards can be checked to belong together), which slice of
// it this folder holds, and how each of its runs ended.
struct LabSweep {
    nlohmann::json description;  // levels, seeds, policy, swept settings, bot options
    int shard = 1, shardCount = 1;
    std::vector<LabRunEnd> runs;             // by job number
    std::vector<std::string> settingsOrder;  // every combination's label, in job order

    static LabSweep of(const LabOptions& options);
    bool write(const std::filesystem::path& file, std::string* error) const;
    // nullopt with *error set for a missing or broken file.
    static std::optional<LabSweep> read(const std::filesystem::path& file, std::string* error);
};
