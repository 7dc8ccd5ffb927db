/*
 * Reads the lab's command line into LabOptions and works out which settings each numbered run of a
 * sweep plays. Words go one by one through a table of flags, whose functions check a single value
 * and store it; rules that involve several flags wait until the whole line is read. The write key
 * from the environment and the values added for a tune are filled in between those two stages, so
 * that the final checks see them. The first refusal stops everything and becomes the error text.
 * Afterwards a job index alone is enough to recover its combination of settings.
 */
#include "lab/LabOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "lab/LabTune.h"
#include "lab/bot/BotPolicy.h"
#include "platform/engine/FloatChars.h"
#include "platform/engine/LogText.h"
#include "platform/net/HttpAddress.h"
#include "services/RemoteKey.h"

namespace {

// The number must fill the text: "12x", " 12", "+12" and a number too large for T are all refused.
// After a refusal *value may still have changed ("12x" leaves 12 in it), so it must not be used
// then.
template <class T>
bool parseWhole(const std::string& text, T* value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The match is exact, including upper and lower case.
bool isRemoteKey(const std::string& key) {
    for (const RemoteSetting& s : remoteSettings)
        if (s.text == key) return true;
    return false;
}

// Processes above this gain nothing on any machine we run on and only crowd the process table.
constexpr int maxJobs = 512;
// Also the upper limit of --session.
constexpr int maxLevel = 100000;
constexpr int maxSeeds = 100000;
// Checked before combinations are multiplied by seeds. At both limits the product is
// 10,000,000,000, too large for a 32-bit int, so checkWhole multiplies in long long.
constexpr int maxCombinations = 100000;
// Low enough that the job count of an accepted sweep fits an int.
constexpr long long maxSweepJobs = 1000000;

// Splits at the first separator: "3-7" gives {3, 7}, and a lone "5" gives {5, 5}. Either side left
// empty is refused, so "-5" does not pass as a negative level. The order and limits of the two
// numbers are left to the caller.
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
    // Without a '=' this takes the whole text as the key; the test below catches that case before
    // the key or eq is used further.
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
    // For "1,2" the first round reads "1" and moves start to 2, and the second finds no comma,
    // reads "2" and stops. An empty word is refused, so "1,,2", "1," and an empty list all fail. A
    // parsed setting therefore has at least one value, which settingsOf needs for its remainder
    // and division.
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

// A parse as it goes: the options so far, and what the checks of the whole line need besides.
struct LabParse {
    // Filled in as flags are read, even by a value that is then refused; LabOptions::parse hands
    // it out only when nothing was refused.
    LabOptions options;
    // Lets a merge insist on an explicit --out, which options.out alone could not tell from its
    // default folder.
    bool outGiven = false;
    // Set by the flag or by a valid key from the environment, so checkServer need not know the
    // source.
    bool writeKeyGiven = false;
};

// "WANTS, not 'VALUE'": the refusal of a value that is not what its flag takes.
std::string notThis(const std::string& wants, const std::string& value) {
    return wants + ", not '" + LogText::shown(value, 40) + "'";
}

// Each takes its flag's value into the parse and returns why the value is refused, empty when taken.

std::string takeLevels(const std::string& value, LabParse& parse) {
    auto range = parseRange(value, '-');
    // The order of the tests gives 1 <= A <= B, and with B at most maxLevel, A is within the limit
    // too.
    if (!range || range->first < 1 || range->second < range->first || range->second > maxLevel)
        return notThis("--levels wants A-B with 1 <= A <= B <= " + std::to_string(maxLevel), value);
    parse.options.firstLevel = range->first;
    parse.options.lastLevel = range->second;
    return {};
}

std::string takeSeeds(const std::string& value, LabParse& parse) {
    // Parsed straight into the options, so a refused number can be left there; the refusal makes
    // the whole parse fail, and nobody sees it.
    int& seeds = parse.options.seeds;
    if (!parseWhole(value, &seeds) || seeds < 1 || seeds > maxSeeds)
        return notThis("--seeds wants a whole number from 1 to " + std::to_string(maxSeeds), value);
    return {};
}

std::string takePolicy(const std::string& value, LabParse& parse) {
    // The refusal lists the names from BotPolicy itself, so the message follows the policies that
    // exist.
    if (!BotPolicy::named(value)) {
        std::string names;
        for (const std::string& n : BotPolicy::names()) names += (names.empty() ? "" : ", ") + n;
        return "--policy: '" + LogText::shown(value, 40) + "' is not a policy (" + names + ")";
    }
    parse.options.policy = value;
    return {};
}

std::string takeSet(const std::string& value, LabParse& parse) {
    std::string why;
    auto set = parseSet(value, &why);
    if (!set) return why;
    // Each --set is a dimension of its own in the sweep. The same key twice would put two values
    // for it into one job.
    for (const LabSetting& other : parse.options.sets)
        if (other.key == set->key) return "--set " + set->key + " is given twice";
    parse.options.sets.push_back(*set);
    return {};
}

std::string takeJobs(const std::string& value, LabParse& parse) {
    int jobs = 0;
    if (!parseWhole(value, &jobs) || jobs < 1 || jobs > maxJobs)
        return notThis("--jobs wants a whole number from 1 to " + std::to_string(maxJobs), value);
    parse.options.jobs = jobs;
    return {};
}

std::string takeOut(const std::string& value, LabParse& parse) {
    if (value.empty()) return "--out needs a folder";
    parse.options.out = value;
    parse.outGiven = true;
    return {};
}

std::string takeShard(const std::string& value, LabParse& parse) {
    auto range = parseRange(value, '/');
    // parseRange would read a lone "3" as {3, 3}, that is 3/3, so the slash is asked for
    // separately.
    if (!range || value.find('/') == std::string::npos || range->second < 1 || range->first < 1 ||
        range->first > range->second)
        return notThis("--shard wants K/N with 1 <= K <= N (e.g. 2/3)", value);
    parse.options.shard = range->first;
    parse.options.shardCount = range->second;
    return {};
}

std::string takeMaxRetries(const std::string& value, LabParse& parse) {
    int& retries = parse.options.maxRetries;
    if (!parseWhole(value, &retries) || retries < 1)
        return notThis("--max-retries wants a whole number of at least 1", value);
    return {};
}

// The field changes only when the value is accepted.
std::string takeOnOff(const std::string& flag, const std::string& value, bool& field) {
    if (value != "on" && value != "off") return notThis(flag + " wants on or off", value);
    field = value == "on";
    return {};
}

std::string takeRocket(const std::string& value, LabParse& parse) {
    return takeOnOff("--rocket", value, parse.options.rocket);
}

std::string takeRewarded(const std::string& value, LabParse& parse) {
    double& chance = parse.options.rewarded;
    if (value == "on" || value == "off") {
        chance = value == "on" ? 1 : 0;
        return {};
    }
    double parsed = 0;
    auto [end, ec] = FloatChars::fromChars(value.data(), value.data() + value.size(), parsed);
    // Written as !(parsed >= 0) rather than parsed < 0 because every ordered comparison with NaN
    // is false: this form refuses NaN, the other would let it through.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || !(parsed >= 0) ||
        parsed > 1)
        return notThis("--rewarded wants on, off or a chance from 0 to 1 (e.g. 0.3)", value);
    chance = parsed;
    return {};
}

std::string takeSession(const std::string& value, LabParse& parse) {
    int& levels = parse.options.sessionLevels;
    if (!parseWhole(value, &levels) || levels < 0 || levels > maxLevel)
        return notThis("--session wants the levels of a session, a whole number from 0 (no breaks) to " +
                           std::to_string(maxLevel),
                       value);
    return {};
}

std::string takeBreak(const std::string& value, LabParse& parse) {
    double hours = 0;
    auto [end, ec] = FloatChars::fromChars(value.data(), value.data() + value.size(), hours);
    // NaN is refused here in the same way as for --rewarded; the upper limit is 24 * 365 = 8760
    // hours.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || !(hours >= 0) ||
        hours > 24 * 365)
        return notThis("--break wants the hours between two sessions, from 0 to 8760", value);
    parse.options.breakHours = hours;
    return {};
}

std::string takeChurn(const std::string& value, LabParse& parse) {
    int& losses = parse.options.churnLosses;
    if (!parseWhole(value, &losses) || losses < 1)
        return notThis("--churn wants the losses in a row after which a player quits, at least 1", value);
    return {};
}

std::string takeTarget(const std::string& value, LabParse& parse) {
    std::string why;
    // Parsed only to check it; the options keep the target as text.
    if (!LabTarget::parse(value, &why)) return why;
    parse.options.targets.push_back(value);
    return {};
}

// The server's address, to which the lab adds /v1/config and /v1/collect.
std::string takeServer(const std::string& value, LabParse& parse) {
    std::string url = value;
    while (url.size() > 1 && url.back() == '/') url.pop_back();
    const std::string why = HttpAddress::problem(url);
    if (!why.empty()) return "--server wants the server's http:// or https:// address: it " + why;
    if (url.find_first_of("?#") != std::string::npos)
        return "--server wants the server's address without a query or fragment (e.g. http://127.0.0.1:8080)";
    parse.options.server = url;
    return {};
}

// The same rule as the deployment's collector_write_key. The refusal never quotes the key.
std::string writeKeyProblem(const std::string& key, const std::string& source) {
    bool ok = key.size() >= 16 && key.size() <= 256;
    // Leaves '!' to '~'. Bytes from 0x80 up fail whether char is signed or not: as negative values
    // they are below the blank, as positive ones above 0x7f.
    for (char c : key) ok = ok && c > ' ' && c < 0x7f;
    return ok ? std::string() : source + " must be 16 to 256 printable ASCII characters without blanks";
}

std::string takeWriteKey(const std::string& value, LabParse& parse) {
    if (std::string why = writeKeyProblem(value, "--write-key"); !why.empty()) return why;
    parse.options.writeKey = Secret(value);
    parse.writeKeyGiven = true;
    return {};
}

// As the server's experiments file names an experiment.
std::string takeExperiment(const std::string& value, LabParse& parse) {
    bool ok = !value.empty() && value.size() <= 64;
    for (char c : value)
        ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.');
    if (!ok) return notThis("--experiment wants a name of 1 to 64 letters, digits, '_', '-' or '.'", value);
    parse.options.experiment = value;
    return {};
}

std::string takeRunJob(const std::string& value, LabParse& parse) {
    int job = 0;
    // Only the sign is tested here. The upper limit depends on --set and --seeds, which may come
    // later on the line, so checkWhole tests it.
    if (!parseWhole(value, &job) || job < 0) return "--run-job wants a job number";
    parse.options.runJob = job;
    return {};
}

// A flag with a value: its name, its value and its meaning as the help shows them (none for a hidden flag),
// and what it does with the value.
struct ValuedFlag {
    std::string_view name;
    // Null for a hidden flag, as is the meaning; whoever builds text from them has to test for
    // that first.
    const char* value;
    const char* meaning;
    // Returns why the value is refused, or an empty string once it is stored in the parse.
    std::string (*take)(const std::string& value, LabParse& parse);
};

// In the order of the help.
constexpr ValuedFlag valuedFlags[] = {
    {"--levels", "A-B",
     "report the fights of levels A to B; every run plays from level 1 to B (default 1-20)", takeLevels},
    {"--seeds", "N", "runs of every setting, on the seeds 1 to N (default 4)", takeSeeds},
    {"--policy", "NAME",
     "how the bot buys, merges and arranges: greedy-merge (default), random, ranged-first, arrange",
     takePolicy},
    {"--set", "KEY=V1,V2", "a remote setting to sweep; repeat for more (every combination is run)", takeSet},
    {"--jobs", "N", "runs at once, each a process of its own (default: every processor it may use)",
     takeJobs},
    {"--out", "DIR", "where lab.csv, sweep.json and report.html go (default lab-out)", takeOut},
    {"--shard", "K/N", "run only the K-th of N slices of the sweep (join them with lab merge)", takeShard},
    {"--max-retries", "N", "a level lost N times ends the run there as a wall (default 30)", takeMaxRetries},
    {"--rocket", "on|off", "place a rocket from the stock before each fight (default on)", takeRocket},
    {"--rewarded", "on|off|P",
     "watch each offered rewarded ad (the wheel, a fighter when short of gold, doubled offline earnings) "
     "with chance P; on is 1, off (default) 0",
     takeRewarded},
    {"--session", "N", "quit after N levels won and start again after a break (default 0: one session)",
     takeSession},
    {"--break", "HOURS", "the clock's jump between two sessions: offline earnings (default 8)", takeBreak},
    {"--churn", "K", "the report's churn model: a player quits after K losses in a row (default 3)",
     takeChurn},
    {"--server", "URL",
     "play each run as an install of our live-ops server (mergearmy serve) at URL: its experiments set the "
     "settings, the events go to it",
     takeServer},
    {"--write-key", "KEY", "the server's write key (default: the environment's MERGEARMY_WRITE_KEY)",
     takeWriteKey},
    {"--target", "T", "lab tune: a target, e.g. 'firstwin(1-10)>=0.8' or 'tries(11-60).p90<=5'", takeTarget},
    {"--experiment", "NAME",
     "lab tune: also write DIR/experiment.json, the best against the defaults as an experiment of the server",
     takeExperiment},
    // Hidden: the lab starts itself with it, once per run of a sweep.
    {"--run-job", nullptr, nullptr, takeRunJob},
};

// Returns a pointer into the constant table, or null for an unknown name. The help flags take no
// value and are not in the table, so readWords handles them before it looks here.
const ValuedFlag* findValuedFlag(const std::string& name) {
    for (const ValuedFlag& flag : valuedFlags)
        if (flag.name == name) return &flag;
    return nullptr;
}

bool wantsHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

// A word of `lab merge` that is no flag names a shard's folder.
bool isShardFolder(const std::string& word) {
    // An empty word counts as a folder, which also keeps word[0] off an empty string. A folder
    // whose name starts with '-' has to be written with a path, such as ./-x.
    return word.empty() || word[0] != '-';
}

// Reads the words in order, up to the first one refused (returning why) or a request for help.
std::string readWords(const std::vector<std::string>& args, LabParse& parse) {
    LabOptions& o = parse.options;
    size_t i = 0;
    // The two modes are recognised only as the first word; a later "tune" is refused as an unknown
    // flag.
    if (!args.empty() && args[0] == "merge") {
        o.merge = true;
        i = 1;
    } else if (!args.empty() && args[0] == "tune") {
        o.tune = true;
        i = 1;
    }
    for (; i < args.size(); ++i) {
        const std::string& word = args[i];
        // Ends the reading with success, so words after it are not looked at, while a mistake
        // before it has already been refused. A "--help" right after a flag that takes a value is
        // consumed as that value and does not get here.
        if (wantsHelp(word)) {
            o.wantsHelp = true;
            return {};
        }
        // Comes before the flag lookup, which would refuse a folder as unknown. The folder given
        // to --out does not land here, because ++i below has already stepped over it.
        if (o.merge && isShardFolder(word)) {
            o.mergeInputs.push_back(word);
            continue;
        }
        const ValuedFlag* flag = findValuedFlag(word);
        if (!flag) return "unknown flag '" + LogText::shown(word, 40) + "'";
        if (o.merge && word != "--out") return "lab merge takes --out DIR and the shards' folders only";
        if (i + 1 >= args.size()) return word + " needs a value";
        // The ++i consumes the value, so the loop goes on with the word after it; the test above
        // guarantees that there is one.
        std::string why = flag->take(args[++i], parse);
        if (!why.empty()) return why;
    }
    return {};
}

// A run against the server reads its settings from the server's experiments: nothing to sweep here.
std::string checkServer(const LabParse& parse) {
    const LabOptions& o = parse.options;
    // Only a key given by flag can be refused here, since the environment is read only when there
    // is a server.
    if (o.server.empty()) return parse.writeKeyGiven ? "--write-key belongs to --server" : "";
    if (o.tune) return "lab tune sweeps its settings itself and can't take them from --server";
    if (!o.sets.empty()) return "--set and --server: the server's experiments decide the settings";
    if (!parse.writeKeyGiven)
        return "--server needs the server's write key: --write-key or MERGEARMY_WRITE_KEY";
    return {};
}

// What only the whole line tells: a join's folders, the size of a sweep, whether the hidden job is one of it.
std::string checkWhole(const LabParse& parse) {
    const LabOptions& o = parse.options;
    // A merge returns before the sweep checks: its only flag is --out, so there is no sweep to
    // measure.
    if (o.merge) {
        if (!parse.outGiven) return "lab merge needs --out DIR";
        if (o.mergeInputs.empty()) return "lab merge needs the folders of the shards to join";
        return {};
    }
    if (o.tune && o.targets.empty()) return "lab tune needs at least one --target";
    if (!o.tune && !o.targets.empty()) return "--target belongs to lab tune";
    if (!o.tune && !o.experiment.empty()) return "--experiment belongs to lab tune";
    if (std::string why = checkServer(parse); !why.empty()) return why;
    // The order matters: combinationCount caps its result just above the limit, so the true number
    // of combinations is known only once this test has passed, and the multiplication by seeds
    // needs it.
    if (o.combinationCount() > maxCombinations)
        return "the swept settings make more than " + std::to_string(maxCombinations) + " combinations";
    if (static_cast<long long>(o.combinationCount()) * o.seeds > maxSweepJobs)
        return "the sweep would be more than " + std::to_string(maxSweepJobs) + " runs";
    // Job numbers start at 0, so with 24 jobs the last is 23. jobCount multiplies in int, which is
    // why this comes after the limit on runs.
    if (o.runJob && *o.runJob >= o.jobCount()) return "--run-job: no such job";
    return {};
}

// A tune searches the --set values, or without any the level tables and the retry thresholds; the game's
// own value of each key is always among them, so the defaults are scored too.
void searchSpace(LabOptions& o) {
    // These lists make 4 * 3 * 3 = 36 combinations, before any built-in value missing from them is
    // added.
    if (o.sets.empty())
        o.sets = {{"levelvariant", {1, 2, 3, 4}},
                  {"reducefaillevel", {6, 10, 14}},
                  {"reducestartlevel", {20, 35, 50}}};
    for (LabSetting& set : o.sets)
        for (const RemoteSetting& s : remoteSettings)
            if (s.text == set.key &&
                std::find(set.values.begin(), set.values.end(), s.builtInDefault) == set.values.end())
                set.values.insert(set.values.begin(), s.builtInDefault);
}

std::string helpLine(const std::string& shown, const char* meaning) {
    // Pads the flag to 19 characters so that the meanings line up: "--levels A-B" has 12 and gets
    // 7 blanks. A longer one gets a single blank and pushes its meaning to the right.
    return "  " + shown + std::string(shown.size() < 19 ? 19 - shown.size() : 1, ' ') + meaning + "\n";
}

}  // namespace

const char* LabOptions::usage() {
    return "usage: mergearmy lab [--levels A-B] [--seeds N] [--policy NAME] [--set KEY=V1,V2,...] [--jobs N] "
           "[--out DIR] [--shard K/N] [--max-retries N] [--rocket on|off] [--rewarded on|off|P] [--session "
           "N] "
           "[--break HOURS] [--churn K] [--server URL [--write-key KEY]]\n"
           "       mergearmy lab merge --out DIR SHARD_DIR...\n"
           "       mergearmy lab tune --target T [--target T]... [--set KEY=V1,V2,...]... [--experiment "
           "NAME] [the "
           "flags above]";
}

std::string LabOptions::helpText() {
    std::string text = std::string(usage()) + "\n";
    for (const ValuedFlag& flag : valuedFlags)
        if (flag.meaning) text += helpLine(std::string(flag.name) + " " + flag.value, flag.meaning);
    text += helpLine("-h, --help", "print this help and exit");
    text +=
        "lab merge joins the folders of the shards of one sweep into --out: the same CSV and report as one "
        "run.\n"
        "lab tune runs every combination of the --set values (default: levelvariant, reducefaillevel and "
        "reducestartlevel; the game's own values always among them) and scores each by how far it misses the "
        "targets: METRIC(A-B)[.STAT] >=|<= NUMBER, METRIC firstwin, winrate, survival (0 to 1), tries "
        "(STAT median, p90 or mean) or seconds. The best goes to DIR/best-remote.json, the comparison with "
        "the "
        "defaults to DIR/tune.html.\n";
    return text;
}

std::optional<LabOptions> LabOptions::parse(const std::vector<std::string>& args, std::string* error) {
    LabParse parse;
    // From here on each step runs only while why is empty, so the first refusal is the one
    // reported.
    std::string why = readWords(args, parse);
    // A key given by flag wins, and without --server the variable is not read at all, so having it
    // set does not disturb an ordinary sweep.
    if (why.empty() && !parse.options.server.empty() && !parse.writeKeyGiven)
        if (const char* key = std::getenv("MERGEARMY_WRITE_KEY")) {
            why = writeKeyProblem(key, "MERGEARMY_WRITE_KEY");
            parse.options.writeKey = Secret(key);
            parse.writeKeyGiven = why.empty();
        }
    // Must come before checkWhole, so that the limits count the values added here.
    if (why.empty() && parse.options.tune) searchSpace(parse.options);
    // Skipped for help, so that "tune --help" works without a target.
    if (why.empty() && !parse.options.wantsHelp) why = checkWhole(parse);
    if (!why.empty()) {
        *error = "lab: " + why + "\n" + usage();
        return std::nullopt;
    }
    return parse.options;
}

int LabOptions::combinationCount() const {
    // Starts at 1: without any --set there is one combination, the defaults.
    long long count = 1;
    for (const LabSetting& set : sets) {
        count *= static_cast<long long>(set.values.size());
        // Stopping at the first excess keeps the product from overflowing however many settings
        // follow. The returned limit + 1 means "too many", not a real count.
        if (count > maxCombinations) return maxCombinations + 1;
    }
    return static_cast<int>(count);
}

int LabOptions::jobCount() const {
    // Assumes options that passed the limit on runs; otherwise the product could overflow an int.
    return combinationCount() * seeds;
}

std::vector<std::pair<std::string, int32_t>> LabOptions::settingsOf(int index) const {
    // Jobs of one combination lie together, one per seed. With 4 seeds, jobs 16 to 19 all belong
    // to combination 4.
    int combination = index / seeds;
    std::vector<std::pair<std::string, int32_t>> values(sets.size());
    // The last --set varies fastest.
    for (size_t k = sets.size(); k-- > 0;) {
        // Peels off one digit per setting, each with its own base. For a=1,2 and b=5,6,7,
        // combination 4 gives b the place 4 % 3 = 1, so 6, and leaves 4 / 3 = 1, so a gets 2.
        int n = static_cast<int>(sets[k].values.size());
        values[k] = {sets[k].key, sets[k].values[static_cast<size_t>(combination % n)]};
        combination /= n;
    }
    return values;
}

std::string LabOptions::settingsLabel(int index) const {
    std::string label;
    // Follows the order of the --set flags, as in "a=2 b=6". The seed is not part of it, so all
    // runs of one combination share a label.
    for (const auto& [key, value] : settingsOf(index))
        label += (label.empty() ? "" : " ") + key + "=" + std::to_string(value);
    return label.empty() ? "defaults" : label;
}
