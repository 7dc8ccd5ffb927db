/*
 * Turns an experiment's stored exposures and events into one set of figures per variant. The
 * exposures decide which variant an install counts for; the events are then streamed once and each
 * is folded into its install's running record. Only when the stream has ended, and the highest
 * level is known, are the per-level vectors sized and the records folded into their variants.
 * Tries and first wins depend on the order of an install's level events, so the storage must
 * deliver them in the order they happened.
 */
#include "server/ExperimentStats.h"

#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "server/UtcTime.h"

namespace {

struct LevelRecord {
    int fights = 0;
    bool won = false;
    bool firstWon = false;
    int triesToWin = 0;
};

// One install's events folded into what the figures need.
struct InstallRecord {
    // An install without any level event still counts as having reached level 1.
    int highest = 1;
    std::map<int, LevelRecord> levels;
    // Ordered and free of duplicates: the size is the number of active days, the first element the
    // install's first day.
    std::set<int64_t> days;
    uint64_t rewarded = 0, interstitial = 0;
    double revenue = 0;

    void add(const EventRow& row) {
        if (const auto day = UtcTime::dayOf(row.time)) days.insert(*day);
        // The day is noted before this test, so a row of another stream makes a day active but
        // touches no level or ad figure.
        if (row.stream != "analytics") return;
        if (const int won = ExperimentStats::levelOf(row.name, "finished_level_")) {
            fight(won, true);
            // Winning level 12 opens 13, so 13 counts as reached; the cap keeps a win at maxLevel
            // from opening one beyond it.
            highest = std::max(highest, std::min(won + 1, ExperimentStats::maxLevel));
        } else if (const int lost = ExperimentStats::levelOf(row.name, "failed_level_")) {
            fight(lost, false);
            highest = std::max(highest, lost);
        } else if (row.name == "ad_impression") {
            adImpression(row.params);
        }
    }

    void fight(int level, bool win) {
        if (level > ExperimentStats::maxLevel) return;
        LevelRecord& record = levels[level];
        if (record.won) return;  // fights after the first win (replays) are not tries
        // Must come before the count goes up: zero fights marks the first one. A loss, then a win
        // leaves firstWon false and triesToWin 2.
        if (record.fights == 0) record.firstWon = win;
        ++record.fights;
        if (win) {
            record.won = true;
            record.triesToWin = record.fights;
        }
    }

    void adImpression(const std::string& params) {
        // Parsing without exceptions turns malformed text into a discarded value, which is no
        // object, so a bad row is skipped instead of ending the count.
        const nlohmann::json p = nlohmann::json::parse(params, nullptr, false);
        if (!p.is_object()) return;
        const auto format = p.find("ad_format");
        if (format != p.end() && format->is_string()) {
            // The game's network names them "REWARDED" and "INTER"; other spellings of the two are taken too.
            std::string f = format->get<std::string>();
            for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (f.find("rewarded") != std::string::npos) ++rewarded;
            if (f == "inter" || f.find("interstitial") != std::string::npos) ++interstitial;
        }
        const auto value = p.find("value");
        if (value != p.end() && value->is_number()) revenue += value->get<double>();
    }
};

void fold(VariantStats& stats, const InstallRecord& install, int levels) {
    ++stats.active;
    for (int level = 1; level <= levels; ++level) {
        const size_t i = static_cast<size_t>(level - 1);
        // Reached can exceed fought: an install that won level 3 and then stopped has reached 4
        // without a record there.
        if (install.highest >= level) ++stats.reached[i];
        const auto record = install.levels.find(level);
        if (record == install.levels.end()) continue;
        ++stats.fought[i];
        if (record->second.firstWon) ++stats.firstTryWins[i];
        if (record->second.won) stats.tries[i].push_back(record->second.triesToWin);
    }
    // An install without a readable day is divided by 1, not by 0.
    const double days = static_cast<double>(std::max<size_t>(1, install.days.size()));
    if (!install.days.empty()) {
        const int64_t first = *install.days.begin();
        // Only the exact day counts: active days 100, 101 and 108 give day 1 but not day 7, which
        // needs 107.
        if (install.days.count(first + 1)) ++stats.day1;
        if (install.days.count(first + 7)) ++stats.day7;
    }
    stats.rewardedPerDay.push_back(static_cast<double>(install.rewarded) / days);
    stats.interstitialPerDay.push_back(static_cast<double>(install.interstitial) / days);
    stats.revenuePerDay.push_back(install.revenue / days);
}

}  // namespace

int ExperimentStats::levelOf(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    // Six digits at most keep the value well inside an int, and refusing a leading zero leaves 0
    // free to mean no match.
    if (name.size() - prefix.size() > 6 || name[prefix.size()] == '0') return 0;
    int level = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        level = level * 10 + (name[i] - '0');
    }
    return level;
}

std::vector<VariantStats> ExperimentStats::of(Storage& storage, const Experiment& experiment) {
    std::map<std::string, std::string> variantOf;
    std::vector<VariantStats> stats;
    std::map<std::string, size_t> index;
    for (const Variant& variant : experiment.variants) {
        index[variant.name] = stats.size();
        stats.push_back({});
        stats.back().variant = variant.name;
    }
    for (const Exposure& exposure : storage.exposures(experiment.name)) {
        const auto found = index.find(exposure.variant);
        if (found == index.end()) continue;  // a variant since removed from the file
        variantOf[exposure.install] = exposure.variant;
        ++stats[found->second].exposed;
    }

    std::map<std::string, InstallRecord> installs;
    Storage::EventQuery query;
    query.experiment = experiment.name;
    storage.forEachEvent(query, [&](const EventRow& row) {
        if (variantOf.count(row.install)) installs[row.install].add(row);
    });
    int levels = 1;
    for (const auto& [id, install] : installs) levels = std::max(levels, install.highest);
    for (VariantStats& s : stats) {
        s.reached.assign(static_cast<size_t>(levels), 0);
        s.fought.assign(static_cast<size_t>(levels), 0);
        s.firstTryWins.assign(static_cast<size_t>(levels), 0);
        s.tries.assign(static_cast<size_t>(levels), {});
    }
    // Each install here passed the variantOf check above, so neither lookup adds a default entry.
    for (const auto& [id, install] : installs) fold(stats[index[variantOf[id]]], install, levels);
    return stats;
}
