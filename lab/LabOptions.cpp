#include "lab/LabOptions.h"

#include <charconv>
#include <limits>

#include "lab/bot/BotPolicy.h"
#include "platform/engine/LogText.h"
#include "services/RemoteKey.h"

namespace {

template <class T>
bool parseWhole(const std::string& text, T* value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool isRemoteKey(const std::string& key) {
    for (const RemoteSetting& s : remoteSettings)
        if (s.text == key) return true;
    return false;
}

// Processes above this gain nothing on any machine we run on and only crowd the process table.
constexpr int maxJobs = 512;
constexpr int maxLevel = 100000;
constexpr int maxSeeds = 100000;
constexpr int maxCombinations = 100000;
constexpr long long maxSweepJobs = 1000000;

std::optional<std::pair<int, int>> parseRange(const std::string& text, char separator) {
    size_t at = text.find(separator);
    int a = 0, b = 0;
    if (at == std::string::npos) {
        if (!parseWhole(text, &a)) return std::nullopt;
        return std::pair{a, a};
    }
    if (!parseWhole(text.substr(0, at), &a) || !parseWhole(text.substr(at + 1), &b)) return std::nullopt;
    return std::pair{a, b};
}

std::optional<LabSetting> parseSet(const std::string& text, std::string* why) {
    size_t eq = text.find('=');
    LabSetting set;
    set.key = text.substr(0, eq);
    if (eq == std::string::npos || set.key.empty()) {
        *why =
            "--set wants KEY=V1,V2,... (e.g. levelvariant=1,2,3,4), not '" + LogText::shown(text, 40) + "'";
        return std::nullopt;
    }
    if (!isRemoteKey(set.key)) {
        *why = "--set: '" + LogText::shown(set.key, 40) + "' is not a remote setting of the game";
        return std::nullopt;
    }
    std::string list = text.substr(eq + 1);
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        std::string word = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int32_t value = 0;
        if (!parseWhole(word, &value)) {
            *why = "--set " + set.key + ": '" + LogText::shown(word, 40) +
                   "' is not a whole number (remote settings are 32-bit integers)";
            return std::nullopt;
        }
        set.values.push_back(value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return set;
}

}  // namespace

const char* LabOptions::usage() {
    return "usage: mergearmy lab [--levels A-B] [--seeds N] [--policy NAME] [--set KEY=V1,V2,...] [--jobs N] "
           "[--out DIR] [--shard K/N] [--max-retries N] [--rocket on|off] [--rewarded on|off]\n"
           "       mergearmy lab merge --out DIR SHARD_DIR...";
}

std::string LabOptions::helpText() {
    struct FlagHelp {
        const char* flag;
        const char* meaning;
    };
    static const FlagHelp flags[] = {
        {"--levels A-B",
         "report the fights of levels A to B; every run plays from level 1 to B (default 1-20)"},
        {"--seeds N", "runs of every setting, on the seeds 1 to N (default 4)"},
        {"--policy NAME", "how the bot buys and merges: greedy-merge (default), random, ranged-first"},
        {"--set KEY=V1,V2", "a remote setting to sweep; repeat for more (every combination is run)"},
        {"--jobs N", "runs at once, each a process of its own (default: every processor it may use)"},
        {"--out DIR", "where lab.csv, sweep.json and report.html go (default lab-out)"},
        {"--shard K/N", "run only the K-th of N slices of the sweep (join them with lab merge)"},
        {"--max-retries N", "a level lost N times ends the run there as a wall (default 30)"},
        {"--rocket on|off", "place a rocket from the stock before each fight (default on)"},
        {"--rewarded on|off",
         "claim the wheel's amount by rewarded ad, and buy by ad short of gold (default off)"},
        {"-h, --help", "print this help and exit"},
    };
    std::string text = std::string(usage()) + "\n";
    for (const FlagHelp& f : flags) {
        std::string flag = f.flag;
        text += "  " + flag + std::string(flag.size() < 19 ? 19 - flag.size() : 1, ' ') + f.meaning + "\n";
    }
    text +=
        "lab merge joins the folders of the shards of one sweep into --out: the same CSV and report as one "
        "run.\n";
    return text;
}

std::optional<LabOptions> LabOptions::parse(const std::vector<std::string>& args, std::string* error) {
    LabOptions o;
    auto fail = [&](const std::string& why) -> std::optional<LabOptions> {
        *error = "lab: " + why + "\n" + usage();
        return std::nullopt;
    };
    size_t i = 0;
    if (!args.empty() && args[0] == "merge") {
        o.merge = true;
        i = 1;
    }
    bool outGiven = false;
    for (; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            o.wantsHelp = true;
            return o;
        }
        if (o.merge && (flag.empty() || flag[0] != '-')) {
            o.mergeInputs.push_back(flag);
            continue;
        }
        static const char* const valued[] = {"--levels", "--seeds",    "--policy", "--set",
                                             "--jobs",   "--out",      "--shard",  "--max-retries",
                                             "--rocket", "--rewarded", "--run-job"};
        bool known = false;
        for (const char* v : valued) known = known || flag == v;
        if (!known) return fail("unknown flag '" + LogText::shown(flag, 40) + "'");
        if (o.merge && flag != "--out") return fail("lab merge takes --out DIR and the shards' folders only");
        if (i + 1 >= args.size()) return fail(flag + " needs a value");
        const std::string& value = args[++i];
        std::string why;
        if (flag == "--levels") {
            auto range = parseRange(value, '-');
            if (!range || range->first < 1 || range->second < range->first || range->second > maxLevel)
                return fail("--levels wants A-B with 1 <= A <= B <= " + std::to_string(maxLevel) + ", not '" +
                            LogText::shown(value, 40) + "'");
            o.firstLevel = range->first;
            o.lastLevel = range->second;
        } else if (flag == "--seeds") {
            if (!parseWhole(value, &o.seeds) || o.seeds < 1 || o.seeds > maxSeeds)
                return fail("--seeds wants a whole number from 1 to " + std::to_string(maxSeeds) + ", not '" +
                            LogText::shown(value, 40) + "'");
        } else if (flag == "--policy") {
            if (!BotPolicy::named(value)) {
                std::string names;
                for (const std::string& n : BotPolicy::names()) names += (names.empty() ? "" : ", ") + n;
                return fail("--policy: '" + LogText::shown(value, 40) + "' is not a policy (" + names + ")");
            }
            o.policy = value;
        } else if (flag == "--set") {
            auto set = parseSet(value, &why);
            if (!set) return fail(why);
            for (const LabSetting& other : o.sets)
                if (other.key == set->key) return fail("--set " + set->key + " is given twice");
            o.sets.push_back(*set);
        } else if (flag == "--jobs") {
            int jobs = 0;
            if (!parseWhole(value, &jobs) || jobs < 1 || jobs > maxJobs)
                return fail("--jobs wants a whole number from 1 to " + std::to_string(maxJobs) + ", not '" +
                            LogText::shown(value, 40) + "'");
            o.jobs = jobs;
        } else if (flag == "--out") {
            if (value.empty()) return fail("--out needs a folder");
            o.out = value;
            outGiven = true;
        } else if (flag == "--shard") {
            auto range = parseRange(value, '/');
            if (!range || value.find('/') == std::string::npos || range->second < 1 || range->first < 1 ||
                range->first > range->second)
                return fail("--shard wants K/N with 1 <= K <= N (e.g. 2/3), not '" +
                            LogText::shown(value, 40) + "'");
            o.shard = range->first;
            o.shardCount = range->second;
        } else if (flag == "--max-retries") {
            if (!parseWhole(value, &o.maxRetries) || o.maxRetries < 1)
                return fail("--max-retries wants a whole number of at least 1, not '" +
                            LogText::shown(value, 40) + "'");
        } else if (flag == "--rocket" || flag == "--rewarded") {
            if (value != "on" && value != "off")
                return fail(flag + " wants on or off, not '" + LogText::shown(value, 40) + "'");
            (flag == "--rocket" ? o.rocket : o.rewarded) = value == "on";
        } else {
            int job = 0;
            if (!parseWhole(value, &job) || job < 0) return fail("--run-job wants a job number");
            o.runJob = job;
        }
    }
    if (o.merge) {
        if (!outGiven) return fail("lab merge needs --out DIR");
        if (o.mergeInputs.empty()) return fail("lab merge needs the folders of the shards to join");
        return o;
    }
    if (o.combinationCount() > maxCombinations)
        return fail("the swept settings make more than " + std::to_string(maxCombinations) + " combinations");
    if (static_cast<long long>(o.combinationCount()) * o.seeds > maxSweepJobs)
        return fail("the sweep would be more than " + std::to_string(maxSweepJobs) + " runs");
    if (o.runJob && *o.runJob >= o.jobCount()) return fail("--run-job: no such job");
    return o;
}

int LabOptions::combinationCount() const {
    long long count = 1;
    for (const LabSetting& set : sets) {
        count *= static_cast<long long>(set.values.size());
        if (count > maxCombinations) return maxCombinations + 1;
    }
    return static_cast<int>(count);
}

int LabOptions::jobCount() const {
    return combinationCount() * seeds;
}

std::vector<std::pair<std::string, int32_t>> LabOptions::settingsOf(int index) const {
    int combination = index / seeds;
    std::vector<std::pair<std::string, int32_t>> values(sets.size());
    // The last --set varies fastest.
    for (size_t k = sets.size(); k-- > 0;) {
        int n = static_cast<int>(sets[k].values.size());
        values[k] = {sets[k].key, sets[k].values[static_cast<size_t>(combination % n)]};
        combination /= n;
    }
    return values;
}

std::string LabOptions::settingsLabel(int index) const {
    std::string label;
    for (const auto& [key, value] : settingsOf(index))
        label += (label.empty() ? "" : " ") + key + "=" + std::to_string(value);
    return label.empty() ? "defaults" : label;
}
