/*
 * Scores every combination of a sweep against the targets and writes the best one out.
 * LabTarget::parse turns a target's text into metric, levels, statistic and bound; measure
 * computes the figure from a combination's level table, and miss turns that figure into a relative
 * shortfall. LabTune::write parses the targets again from the sweep's description, sums the misses
 * per combination, picks the lowest sum and saves the JSON and HTML results. Combinations are told
 * apart by their label text, so labels must match exactly between the sweep, its runs and
 * defaultsLabel.
 */
#include "lab/LabTune.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <numeric>
#include <sstream>

#include "charts/XmlText.h"
#include "platform/engine/FloatChars.h"
#include "services/RemoteKey.h"

namespace fs = std::filesystem;

namespace {

// measure compares against these same names, and a name it doesn't test for falls through to the
// tries figures. A new metric therefore needs a branch there as well.
const char* const metrics[] = {"firstwin", "winrate", "tries", "survival", "seconds"};

// stoi stops quietly at the first character that isn't a digit; used shows whether it took
// everything, so "10x" (used 2 of 3) is refused. Empty text and numbers too large for an int give
// false too.
bool readWhole(const std::string& text, int* value) {
    if (text.empty()) return false;
    size_t used = 0;
    try {
        *value = std::stoi(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == text.size();
}

// NaN stands for "no data" throughout and is shown as a dash.
std::string tuneFigure(double value) {
    if (std::isnan(value)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// "levelvariant=2 reducefaillevel=10" back into its values.
std::map<std::string, long long> valuesOf(const std::string& label) {
    // A word without "=" is skipped, so the label "defaults" gives an empty map. A value that
    // isn't a number makes stoll throw.
    std::map<std::string, long long> values;
    std::istringstream words(label);
    for (std::string word; words >> word;) {
        size_t eq = word.find('=');
        if (eq != std::string::npos) values[word.substr(0, eq)] = std::stoll(word.substr(eq + 1));
    }
    return values;
}

// Builds the label that the built-in defaults would have in this sweep, with the keys in the order
// of sets. LabTune::write looks it up among the combinations by plain string comparison, so its
// form must stay "key=value" joined by single spaces.
std::string defaultsLabel(const nlohmann::json& sets) {
    std::string label;
    for (const auto& set : sets) {
        std::string key = set.at("key").get<std::string>();
        for (const RemoteSetting& s : remoteSettings)
            if (s.text == key)
                label += (label.empty() ? "" : " ") + key + "=" + std::to_string(s.builtInDefault);
    }
    return label.empty() ? "defaults" : label;
}

// "2027-01-01T00:00:00Z", as the server's experiments file writes its times.
std::string utcStamp(std::time_t at) {
    std::tm utc{};
    gmtime_r(&at, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// An entry of the server's experiments file: the defaults as the control against the best, half the
// installs each, from now for four weeks (the operator edits the times as he likes).
nlohmann::ordered_json experimentEntry(const std::string& name, const std::string& defaults,
                                       const std::string& best) {
    auto settingsOf = [](const std::string& label) {
        // Made an object from the start, so that a label without values is written as {} and not
        // as null.
        nlohmann::ordered_json settings = nlohmann::ordered_json::object();
        for (const auto& [key, value] : valuesOf(label)) settings[key] = value;
        return settings;
    };
    const std::time_t now = std::time(nullptr);
    constexpr std::time_t fourWeeks = 28 * 24 * 3600;
    nlohmann::ordered_json entry;
    entry["name"] = name;
    entry["start"] = utcStamp(now);
    entry["stop"] = utcStamp(now + fourWeeks);
    entry["variants"] = {{{"name", "defaults"}, {"weight", 1}, {"settings", settingsOf(defaults)}},
                         {{"name", "tuned"}, {"weight", 1}, {"settings", settingsOf(best)}}};
    return entry;
}

}  // namespace

std::optional<LabTarget> LabTarget::parse(const std::string& text, std::string* error) {
    // Only the first 80 characters of the text are quoted, which keeps the message short for
    // overlong input.
    auto refuse = [&](const std::string& why) {
        *error = "--target '" + text.substr(0, 80) + "': " + why +
                 " (e.g. firstwin(1-10)>=0.8 or tries(11-60).p90<=5)";
        return std::nullopt;
    };
    LabTarget t;
    t.text = text;
    // For "tries(11-60).p90<=5" the metric is "tries", the range "11-60" and the rest ".p90<=5";
    // the rest then splits into the statistic "p90" and "<=5".
    size_t open = text.find('('), close = text.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return refuse("wants METRIC(A-B)[.STAT] OP NUMBER");
    t.metric = text.substr(0, open);
    bool known = false;
    for (const char* m : metrics) known = known || t.metric == m;
    if (!known)
        return refuse("'" + t.metric + "' is no metric (firstwin, winrate, tries, survival, seconds)");
    std::string range = text.substr(open + 1, close - open - 1);
    // The first dash splits the range, so "-5" has an empty first half and is refused by
    // readWhole. A single number such as "7" means levels 7 to 7.
    size_t dash = range.find('-');
    if (dash == std::string::npos) {
        if (!readWhole(range, &t.firstLevel)) return refuse("the levels are A-B");
        t.lastLevel = t.firstLevel;
    } else if (!readWhole(range.substr(0, dash), &t.firstLevel) ||
               !readWhole(range.substr(dash + 1), &t.lastLevel)) {
        return refuse("the levels are A-B");
    }
    if (t.firstLevel < 1 || t.lastLevel < t.firstLevel) return refuse("the levels are A-B with 1 <= A <= B");
    std::string rest = text.substr(close + 1);
    if (!rest.empty() && rest[0] == '.') {
        size_t op = rest.find_first_of("<>");
        t.stat = rest.substr(1, op == std::string::npos ? std::string::npos : op - 1);
        rest = op == std::string::npos ? "" : rest.substr(op);
        if (t.metric != "tries" || (t.stat != "median" && t.stat != "p90" && t.stat != "mean"))
            return refuse("only tries has a STAT: median, p90 or mean");
    } else if (t.metric == "tries") {
        // Tries without a statistic are judged by their median; for the other metrics stat isn't
        // set here.
        t.stat = "median";
    }
    // The "=" is optional and changes nothing: ">5" and ">=5" are the same target, since miss
    // counts a figure equal to the bound as met.
    size_t opLength = rest.size() > 1 && rest[1] == '=' ? 2 : 1;
    if (rest.empty() || (rest[0] != '<' && rest[0] != '>')) return refuse("wants >= or <= and a number");
    t.atLeast = rest[0] == '>';
    std::string value = rest.substr(opLength);
    auto [end, ec] = FloatChars::fromChars(value.data(), value.data() + value.size(), t.value);
    // Trailing characters are refused, and so are infinity and NaN, which would make every miss
    // meaningless.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || !std::isfinite(t.value))
        return refuse("'" + value + "' is not a number");
    return t;
}

// Sums the counts over the target's levels first and divides once, so a level weighs as much as
// the runs that reached it. With 9 first wins of 10 on one level and 0 of 2 on the next, firstwin
// is 9/12 = 0.75, not the average 0.45. Without data to divide by, the figure is NaN.
double LabTarget::measure(const std::vector<LevelFigures>& levels) const {
    double reached = 0, firstWins = 0, fights = 0, wins = 0, seconds = 0;
    std::vector<int> tries;
    const LevelFigures* last = nullptr;
    for (const LevelFigures& f : levels) {
        if (f.level < firstLevel || f.level > lastLevel) continue;
        reached += f.reached;
        firstWins += f.firstWins;
        fights += f.fights;
        wins += f.winners;  // each winner won the level once
        seconds += f.playSeconds;
        tries.insert(tries.end(), f.tries.begin(), f.tries.end());
        if (f.level == lastLevel) last = &f;
    }
    // Survival looks at the last level of the range alone: the share of all runs that got as far
    // as that level. It is NaN when the table has no entry for it.
    if (metric == "survival")
        return last && last->runs ? static_cast<double>(last->reached) / last->runs : NAN;
    if (metric == "firstwin") return reached ? firstWins / reached : NAN;
    if (metric == "winrate") return fights ? wins / fights : NAN;
    if (metric == "seconds") return reached ? seconds / reached : NAN;
    if (tries.empty()) return NAN;
    if (stat == "mean")
        return std::accumulate(tries.begin(), tries.end(), 0.0) / static_cast<double>(tries.size());
    return LabLevelTable::percentile(tries, stat == "p90" ? 0.9 : 0.5);
}

double LabTarget::miss(double figure) const {
    // No data counts as a full miss, the same as a figure of 0 against a positive "at least"
    // target, so a combination can't win by leaving a target unmeasured.
    if (std::isnan(figure)) return 1;
    double short_ = atLeast ? value - figure : figure - value;
    if (short_ <= 0) return 0;
    // Dividing by the bound makes targets of different units addable: 0.6 against >=0.8 misses by
    // 0.25, and 6 against <=5 by 0.2. A miss can exceed 1, as 15 against <=5 gives 2. The floor
    // keeps a bound of 0 from dividing by zero.
    return short_ / std::max(std::fabs(value), 1e-9);
}

bool LabTune::write(const fs::path& outDir, const LabSweep& sweep, const std::vector<LabRow>& rows,
                    std::string* summary, std::string* error) {
    const nlohmann::json& d = sweep.description;
    std::vector<LabTarget> targets;
    // LabSweep::of stores targets only when tuning is on; at() throws for a sweep without them.
    for (const auto& text : d.at("targets")) {
        auto target = LabTarget::parse(text.get<std::string>(), error);
        if (!target) return false;
        targets.push_back(*target);
    }
    std::map<std::string, int> runsOf;
    // Every combination is entered with 0 first, so one that has no finished runs is still passed
    // to the level table.
    for (const std::string& s : sweep.settingsOrder) runsOf[s] = 0;
    for (const LabRunEnd& run : sweep.runs) ++runsOf[run.settings];
    int churn = d.contains("churn") ? d.at("churn").get<int>() : 3;
    auto table = LabLevelTable::compute(rows, runsOf, d.at("levels").at(0).get<int>(),
                                        d.at("levels").at(1).get<int>(), churn);

    // figures and misses run parallel to targets: index t is the same target in all three.
    struct Scored {
        std::string settings;
        std::vector<double> figures, misses;
        double score = 0;
    };
    std::vector<Scored> scored;
    for (const std::string& s : sweep.settingsOrder) {
        Scored one{s, {}, {}, 0};
        for (const LabTarget& t : targets) {
            double figure = t.measure(table[s]);
            one.figures.push_back(figure);
            one.misses.push_back(t.miss(figure));
            one.score += one.misses.back();
        }
        scored.push_back(one);
    }
    // The least total miss. A tie goes to the defaults (nothing is changed for nothing), else to the
    // combination earlier in the sweep.
    std::string defaults = defaultsLabel(d.at("sets"));
    // If the defaults weren't among the swept values, base stays 0 and the first combination
    // serves for comparison. The pages print its real settings beside the word "defaults".
    size_t base = 0;
    for (size_t i = 0; i < scored.size(); ++i)
        if (scored[i].settings == defaults) base = i;
    size_t best = base;
    // Starting from base and replacing only on a strictly lower score is what settles ties: with
    // scores 0.3, 0.1, 0.1 and base at index 2, best stays 2; with base at index 0 it becomes 1.
    for (size_t i = 0; i < scored.size(); ++i)
        if (scored[i].score < scored[best].score) best = i;

    // When the best label holds no key=value pairs this stays an empty object.
    nlohmann::json remote = nlohmann::json::object();
    for (const auto& [key, value] : valuesOf(scored[best].settings)) remote[key] = value;
    nlohmann::json doc = {{"method", "grid search over every combination of the --set values, seeds 1 to " +
                                         std::to_string(d.at("seeds").get<int>())},
                          {"best", scored[best].settings},
                          {"defaults", defaults},
                          {"combinations", nlohmann::json::array()}};
    for (const Scored& s : scored) {
        nlohmann::json targetsJson = nlohmann::json::array();
        // A figure without data becomes null in the JSON, while its miss is still the 1 that went
        // into the score.
        for (size_t t = 0; t < targets.size(); ++t)
            targetsJson.push_back(
                {{"target", targets[t].text},
                 {"figure", std::isnan(s.figures[t]) ? nlohmann::json() : nlohmann::json(s.figures[t])},
                 {"miss", s.misses[t]}});
        doc["combinations"].push_back(
            {{"settings", s.settings}, {"score", s.score}, {"targets", targetsJson}});
    }

    std::ostringstream h;
    h << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Merge Army lab tune</title>"
         "<style>body{font-family:'DejaVu Sans',sans-serif;max-width:1040px;margin:2em auto;color:#1d2433}"
         "table{border-collapse:collapse;margin:1em 0}td,th{border:1px solid #ccd;padding:3px 10px}"
         "th{background:#eef}</style></head><body>\n<h1>Tune</h1>\n<p>Grid search: every combination of "
         "the swept values on seeds 1 to "
      << d.at("seeds").get<int>()
      << "; each scored by the sum of its targets' misses (how far a figure falls short, relative to the "
         "target; 0 when met). Best: <b>"
      << XmlText::escaped(scored[best].settings) << "</b> (miss " << tuneFigure(scored[best].score)
      << "), written to <code>best-remote.json</code> as a remote-config answer. The plots of every "
         "combination are in <a href=\"report.html\">report.html</a>.</p>\n"
      << "<table><tr><th>target</th><th>defaults: " << XmlText::escaped(scored[base].settings)
      << "</th><th>miss</th><th>best: " << XmlText::escaped(scored[best].settings)
      << "</th><th>miss</th></tr>\n";
    // Labels and target texts come from the sweep file, so they are escaped before they go into
    // the page.
    for (size_t t = 0; t < targets.size(); ++t)
        h << "<tr><td>" << XmlText::escaped(targets[t].text) << "</td><td>"
          << tuneFigure(scored[base].figures[t]) << "</td><td>" << tuneFigure(scored[base].misses[t])
          << "</td><td>" << tuneFigure(scored[best].figures[t]) << "</td><td>"
          << tuneFigure(scored[best].misses[t]) << "</td></tr>\n";
    h << "</table>\n<h2>Every combination</h2>\n<table><tr><th>settings</th><th>total miss</th>";
    for (const LabTarget& t : targets) h << "<th>" << XmlText::escaped(t.text) << "</th>";
    h << "</tr>\n";
    for (const Scored& s : scored) {
        h << "<tr><td>" << XmlText::escaped(s.settings) << "</td><td>" << tuneFigure(s.score) << "</td>";
        for (double figure : s.figures) h << "<td>" << tuneFigure(figure) << "</td>";
        h << "</tr>\n";
    }
    h << "</table></body></html>\n";

    auto save = [&](const fs::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) *error = "cannot write " + file.string();
        return static_cast<bool>(out);
    };
    // The files are written in this order and the first failure ends the call, so earlier files
    // may already be replaced when it returns false.
    if (!save(outDir / "tune.json", doc.dump(1) + "\n") || !save(outDir / "tune.html", h.str()) ||
        !save(outDir / "best-remote.json", remote.dump(1) + "\n"))
        return false;
    // The control arm gets the built-in defaults label itself, not scored[base], so it holds the
    // defaults even when they weren't swept.
    if (d.contains("experiment") &&
        !save(
            outDir / "experiment.json",
            experimentEntry(d.at("experiment").get<std::string>(), defaults, scored[best].settings).dump(1) +
                "\n"))
        return false;
    *summary = "best " + scored[best].settings + " (miss " + tuneFigure(scored[best].score) + "; defaults " +
               scored[base].settings + " miss " + tuneFigure(scored[base].score) + ")";
    return true;
}
