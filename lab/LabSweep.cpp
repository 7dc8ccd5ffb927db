/*
 * Builds the description of a sweep from the options and carries it, with the shard and the run
 * results, to a JSON file and back. of fills everything but runs, which the caller adds before
 * write. read takes the same keys that write puts down, so the two must change together. It gives
 * back either a complete sweep or nullopt with a message naming the file.
 */
#include "lab/LabSweep.h"

#include <fstream>
#include <sstream>

#include "lab/LabOptions.h"
#include "platform/engine/LogText.h"
#include "platform/json/JsonReader.h"
#include "platform/os/RegularFile.h"

LabSweep LabSweep::of(const LabOptions& options) {
    LabSweep sweep;
    nlohmann::json sets = nlohmann::json::array();
    for (const LabSetting& set : options.sets) sets.push_back({{"key", set.key}, {"values", set.values}});
    sweep.description = {{"levels", {options.firstLevel, options.lastLevel}},
                         {"seeds", options.seeds},
                         {"policy", options.policy},
                         {"sets", sets},
                         {"maxRetries", options.maxRetries},
                         {"rocket", options.rocket}};
    // on and off stay the true and false they always were; a chance between is written as the number.
    if (options.rewarded == 0 || options.rewarded == 1)
        sweep.description["rewarded"] = options.rewarded == 1;
    else
        sweep.description["rewarded"] = options.rewarded;
    // Both keys are left out when sessions are off, so a reader must test for them before using
    // at().
    if (options.sessionLevels > 0) {
        sweep.description["sessionLevels"] = options.sessionLevels;
        sweep.description["breakHours"] = options.breakHours;
    }
    sweep.description["churn"] = options.churnLosses;
    if (options.tune) sweep.description["targets"] = options.targets;
    if (!options.experiment.empty()) sweep.description["experiment"] = options.experiment;
    // The address only: the write key is never written down.
    if (!options.server.empty()) sweep.description["server"] = options.server;
    sweep.shard = options.shard;
    sweep.shardCount = options.shardCount;
    // Jobs are numbered combination by combination, with one job per seed, so c * seeds is the
    // first job of combination c: with 3 seeds, jobs 0, 3 and 6 give the labels of the first
    // three.
    for (int c = 0; c < options.combinationCount(); ++c)
        sweep.settingsOrder.push_back(options.settingsLabel(c * options.seeds));
    return sweep;
}

bool LabSweep::write(const std::filesystem::path& file, std::string* error) const {
    nlohmann::json runsJson = nlohmann::json::array();
    for (const LabRunEnd& r : runs)
        runsJson.push_back({{"job", r.job},
                            {"settings", r.settings},
                            {"seed", r.seed},
                            {"end", r.end},
                            {"level", r.level},
                            {"message", r.message}});
    nlohmann::json doc = {{"sweep", description},
                          {"shard", {shard, shardCount}},
                          {"settingsOrder", settingsOrder},
                          {"runs", runsJson}};
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << doc.dump(1) << '\n';
    if (!out) {
        *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::optional<LabSweep> LabSweep::read(const std::filesystem::path& file, std::string* error) {
    std::string problem;
    // The size limit is the parser's own, so a file too large for it is refused at reading.
    const std::optional<std::string> text = RegularFile::read(file, JsonLimits{}.maxBytes, &problem);
    if (!text) {
        *error = problem == "cannot be read" ? "cannot read " + LogText::shown(file.string(), 240)
                                             : LogText::shown(file.string(), 240) + " " + problem;
        return std::nullopt;
    }
    const std::optional<nlohmann::json> parsed = JsonReader::parse(*text, JsonLimits{}, &problem);
    const nlohmann::json doc = parsed ? *parsed : nlohmann::json();
    try {
        // Thrown inside the try so that a parse failure gets the same wording as a missing key or
        // a wrong type, which at() and get() report by throwing.
        if (!parsed) throw std::runtime_error(problem);
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        LabSweep sweep;
        // Only its being an object is checked here. Code that uses single keys of the description,
        // such as levels or seeds, has to cope with their absence itself.
        sweep.description = doc.at("sweep");
        if (!sweep.description.is_object()) throw std::runtime_error("sweep is not an object");
        sweep.shard = doc.at("shard").at(0).get<int>();
        sweep.shardCount = doc.at("shard").at(1).get<int>();
        sweep.settingsOrder = doc.at("settingsOrder").get<std::vector<std::string>>();
        for (const auto& r : doc.at("runs")) {
            // The values are placed by position, so their order must follow the fields of
            // LabRunEnd.
            sweep.runs.push_back({r.at("job").get<int>(), r.at("settings").get<std::string>(),
                                  r.at("seed").get<uint64_t>(), r.at("end").get<std::string>(),
                                  r.at("level").get<int>(), r.at("message").get<std::string>()});
        }
        return sweep;
    } catch (const std::exception& e) {
        *error = LogText::shown(file.string(), 240) + ": not a sweep of the lab (" +
                 LogText::shown(e.what(), 200) + ")";
        return std::nullopt;
    }
}
