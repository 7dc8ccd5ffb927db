#include "lab/LabReport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "charts/XmlText.h"
#include "lab/LabLevelTable.h"
#include "lab/LabProcesses.h"

namespace fs = std::filesystem;

namespace {

// Everything a plot shows of one swept setting at one level.
struct LevelStats {
    // fights is the sum of wins and losses, as aggregate() adds each row to one of the two.
    int fights = 0, wins = 0, losses = 0;
    std::set<uint64_t> seeds;  // runs that fought here
    double fightSeconds = 0;
    // From each run's first fight at the level.
    double gold = 0, playerStrength = 0, enemyStrength = 0;
    // The divisor for the three sums above. It equals seeds.size(), because aggregate() counts one
    // first fight for each run that fought at the level.
    int firstFights = 0;
    int wallEnds = 0;  // runs that stopped here, the level lost too often

    // NAN, not 0, when there is nothing to divide by: numberText() writes it as NaN, which the
    // script declares to be missing data, so the level shows no point instead of a false zero.
    double winRate() const { return fights ? 100.0 * wins / fights : NAN; }
    // Lost fights per run: 6 losses over 4 runs give 1.5. Runs that won at once count in the
    // divisor, and so do runs that stopped here without a win.
    double retries() const { return seeds.empty() ? NAN : static_cast<double>(losses) / seeds.size(); }
    double meanFight() const { return fights ? fightSeconds / fights : NAN; }
    double mean(double sum) const { return firstFights ? sum / firstFights : NAN; }
    // One stopped run is enough, however low the mean is. Otherwise the mean number of losses over
    // the runs must reach the limit.
    bool isWall() const { return wallEnds > 0 || (!seeds.empty() && retries() >= LabReport::wallRetries); }
};

// A level nobody reached has no entry in `at`, and a setting without rows may have none either, so
// readers look it up with find() and must handle a miss. The map sorts its keys by text; loops
// that need the sweep's order go over `settings`.
struct Aggregate {
    std::vector<std::string> settings;                    // in sweep order
    std::map<std::string, std::map<int, LevelStats>> at;  // setting -> level -> stats
    int firstLevel = 1, lastLevel = 1;
};

// Takes in rows of levels below firstLevel too, since a run plays from level 1. Readers that want
// just the reported levels must leave the earlier ones out themselves.
Aggregate aggregate(const LabSweep& sweep, const std::vector<LabRow>& rows) {
    Aggregate a;
    a.settings = sweep.settingsOrder;
    a.firstLevel = sweep.description.at("levels").at(0).get<int>();
    a.lastLevel = sweep.description.at("levels").at(1).get<int>();
    std::set<std::tuple<std::string, uint64_t, int>> seen;
    for (const LabRow& row : rows) {
        LevelStats& s = a.at[row.settings][row.fight.level];
        ++s.fights;
        (row.fight.won ? s.wins : s.losses) += 1;
        s.seeds.insert(row.seed);
        s.fightSeconds += row.fight.fightSeconds;
        // insert() succeeds just for the first row with this setting, seed and level, so a run
        // that fought a level five times adds its gold and strength once. This relies on the rows
        // of a run coming in the order they were played.
        if (seen.insert({row.settings, row.seed, row.fight.level}).second) {
            ++s.firstFights;
            s.gold += row.fight.goldBefore;
            s.playerStrength += static_cast<double>(row.fight.playerStrength);
            s.enemyStrength += static_cast<double>(row.fight.enemyStrength);
        }
    }
    // A run that stopped at a wall is known from its end record, not from its fights. operator[]
    // makes the entry if no row did, so such a level can have wallEnds without any fights.
    for (const LabRunEnd& run : sweep.runs)
        if (run.end == "wall") ++a.at[run.settings][run.level].wallEnds;
    return a;
}

// Four significant digits: 66.6667 becomes 66.67, and 1234567 becomes 1.235e+06. NaN is spelled
// out by hand because it must match the script's missing-data mark, while printf would write it in
// lower case.
std::string numberText(double v) {
    if (std::isnan(v)) return "NaN";
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// A title inside a gnuplot string in single quotes: a quote is doubled there. Labels are made of setting
// names and numbers, but nothing from outside may end the string early.
std::string gnuplotString(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

struct Plot {
    const char* file;  // plots/FILE.svg, plots/FILE.dat
    const char* title;
    const char* ylabel;
};

// The order here is the order on the page. gnuplotScript() compares the names win_rate, retries
// and strength to choose axes and extra curves, and write() names the data files one by one, so a
// renamed or added plot needs changes there as well.
const Plot plots[] = {
    {"win_rate", "Win rate by level", "fights won (%)"},
    {"retries", "Retries by level (walls marked)", "lost fights before the win"},
    {"gold", "Gold at the start of each level", "gold"},
    {"strength", "Strength of both sides (first-level units)", "first-level units"},
    {"fight_length", "Fight length by level", "game seconds"},
};

using Column = double (*)(const LevelStats&);

// Writes one line per reported level and a full set of columns on each. With n columns per
// setting, column c of setting i lands in gnuplot's column 2 + n * i + c: for strength with two
// settings, the player's are 2 and 4 and the enemy's 3 and 5. Levels without data get NaN, so that
// later columns do not move.
void writeData(const fs::path& file, const Aggregate& a, const std::vector<Column>& columns) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "# level";
    for (const std::string& s : a.settings)
        for (size_t c = 0; c < columns.size(); ++c)
            out << "\t" << (columns.size() > 1 ? s + "#" + std::to_string(c) : s);
    out << "\n";
    for (int level = a.firstLevel; level <= a.lastLevel; ++level) {
        out << level;
        for (const std::string& s : a.settings) {
            auto bySetting = a.at.find(s);
            const LevelStats* stats = nullptr;
            if (bySetting != a.at.end())
                if (auto found = bySetting->second.find(level); found != bySetting->second.end())
                    stats = &found->second;
            for (Column column : columns) out << "\t" << (stats ? numberText(column(*stats)) : "NaN");
        }
        out << "\n";
    }
}

// One line per wall, from the first reported level on. The script reads the level and the retries;
// the third column, the setting's place in the sweep, is there for a reader of the file.
void writeWalls(const fs::path& file, const Aggregate& a) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "# level\tretries\tsetting\n";
    for (size_t i = 0; i < a.settings.size(); ++i) {
        auto bySetting = a.at.find(a.settings[i]);
        if (bySetting == a.at.end()) continue;
        for (const auto& [level, stats] : bySetting->second)
            if (level >= a.firstLevel && stats.isWall())
                out << level << "\t" << numberText(stats.retries()) << "\t" << i << "\n";
    }
}

// Every plot draws, on its right axis, how many runs stand behind each of its points (a dotted step line per
// setting): the runs that reached the level, under the churn model for the designer's plots.
void addRunCounts(std::ostringstream& gp, const std::string& countFile, size_t settings) {
    // Each piece begins with a comma and a line continuation, so this must follow a plot command
    // that already has a curve. The count file must have one column per setting, from column 2 on,
    // in the order used for the colours.
    for (size_t i = 0; i < settings; ++i)
        gp << ", \\\n     " << countFile << " using 1:" << 2 + i << " axes x1y2 with steps dt 3 lw 1 lc "
           << i + 1 << " notitle";
}

// gnuplot keeps its settings from one plot to the next, and this script follows the one from
// gnuplotScript() in the same file. Scale and range are therefore set anew for each plot.
void plotHeader(std::ostringstream& gp, const std::string& name, const char* ylabel, const char* yrange) {
    gp << "set output 'plots/" << name << ".svg'\n"
       << "unset title\n"
       << "set ylabel " << gnuplotString(ylabel) << "\n"
       << "unset logscale y\n"
       << yrange << "\n";
}

// Starts at 1 so that the right axis has a height even with no fights at all. With 4 runs at the
// busiest level the axis ends at 4 * 1.15 + 0.5 = 5.1.
int mostRuns(const Aggregate& a) {
    size_t most = 1;
    for (const auto& [setting, levels] : a.at)
        for (const auto& [level, stats] : levels) most = std::max(most, stats.seeds.size());
    return static_cast<int>(most);
}

// The paths are relative, so gnuplot must run in the output folder, as write() makes it do. The
// settings at the top also hold for designerScript(), which is appended to this text. "noenhanced"
// keeps an underscore in a setting's name from being drawn as a subscript.
std::string gnuplotScript(const Aggregate& a) {
    std::ostringstream gp;
    gp << "set terminal svg size 960,440 dynamic font 'DejaVu Sans,12' background rgb 'white'\n"
          "set termoption noenhanced\n"
          "set datafile missing 'NaN'\n"
          "set datafile separator tab\n"
          "set key outside below center horizontal\n"
          "set grid\n"
          "set xlabel 'level'\n"
          "set y2label 'runs behind each point (dotted)'\nset y2tics\n"
          // Room above the most runs, so that their line does not hide in the frame.
          "set y2range [0:"
       << mostRuns(a) * 1.15 + 0.5 << "]\n"
       << "set xrange [" << a.firstLevel - 0.5 << ":" << a.lastLevel + 0.5 << "]\n";
    for (const Plot& p : plots) {
        std::string name = p.file;
        gp << "set output 'plots/" << name << ".svg'\n"
           << "unset title\n"  // the page's caption names the plot
           << "set ylabel " << gnuplotString(p.ylabel) << "\n";
        gp << (name == "win_rate" ? "set yrange [0:105]\n" : "set yrange [0:*]\n");
        // Must come after the line before: a logarithmic axis can't start at 0, so strength
        // replaces the range just set with one from 1. The other plots switch the scale back, or
        // the plot after strength would stay logarithmic.
        gp << (name == "strength" ? "set logscale y\nset yrange [1:*]\n" : "unset logscale y\n");
        gp << "plot ";
        std::string data = "'plots/" + name + ".dat'";
        for (size_t i = 0; i < a.settings.size(); ++i) {
            int colour = static_cast<int>(i) + 1;
            if (i) gp << ", \\\n     ";
            if (name == "strength") {
                // Two columns per setting, as writeData() lays them out: setting 0 has columns 2
                // and 3, setting 1 has 4 and 5. Both lines of a setting share its colour, and the
                // enemy's is dashed.
                size_t player = 2 + 2 * i, enemy = player + 1;
                gp << data << " using 1:" << player << " with linespoints pt 7 ps 0.4 lc " << colour
                   << " title " << gnuplotString(a.settings[i] + " player") << ", \\\n     " << data
                   << " using 1:" << enemy << " with linespoints pt 6 ps 0.4 dt 2 lc " << colour << " title "
                   << gnuplotString(a.settings[i] + " enemy");
            } else {
                gp << data << " using 1:" << 2 + i << " with linespoints pt 7 ps 0.4 lc " << colour
                   << " title " << gnuplotString(a.settings[i]);
            }
        }
        // The marks lie at the mean retries of each wall, so they sit on the curves themselves.
        // They have one colour for the whole sweep and one entry in the key.
        if (name == "retries")
            gp << ", \\\n     'plots/walls.dat' using 1:2 with points pt 9 ps 1.4 lc rgb '#d62728' title "
               << gnuplotString("wall (>= " + numberText(LabReport::wallRetries) +
                                " retries, or a run stopped)");
        addRunCounts(gp, "'plots/runs.dat'", a.settings.size());
        gp << "\n";
    }
    return gp.str();
}

// ---- what a designer asks, per level -------------------------------------------------------------------

using Table = std::map<std::string, std::vector<LevelFigures>>;
using Figure = double (*)(const LevelFigures&);

struct Series {
    const char* name;  // after the setting in the key; empty for the one series of a plot
    Figure value;
};

// Unlike Plot, this carries its own y range and the functions that give its curves, so a plot is
// described in full by its entry in designerPlots().
struct DesignerPlot {
    const char* file;
    const char* title;
    const char* ylabel;
    const char* yrange;
    std::vector<Series> series;
};

// Marks a figure as missing where nobody stands behind it. The value is worked out before the call
// even if it is then dropped, so this guards what is plotted, not the calculation.
double orNaN(bool known, double value) {
    return known ? value : NAN;
}

// Built on the first call and shared from then on. write() goes over this list for the data files
// and the figures, and designerScript() for the curves, so a new entry here is enough to add a
// plot. The order of its series fixes both the columns and the dash styles.
const std::vector<DesignerPlot>& designerPlots() {
    static const std::vector<DesignerPlot> list = {
        {"survival",
         "Players still playing at each level (survival under the churn model)",
         "% of the runs",
         "set yrange [0:105]",
         {{"", [](const LevelFigures& f) { return f.survival(); }}}},
        {"first_try",
         "First-try win rate",
         "players who won their first fight there (%)",
         "set yrange [0:105]",
         {{"", [](const LevelFigures& f) { return orNaN(f.reached > 0, f.firstWinRate()); }}}},
        {"tries",
         "Tries to win (median solid, 90th percentile dashed)",
         "fights up to the win",
         "set yrange [0:*]",
         {{"median", [](const LevelFigures& f) { return f.triesMedian; }},
          {"p90", [](const LevelFigures& f) { return f.triesP90; }}}},
        {"play_time",
         "Seconds of play per level (preparation, fights, panels, ads)",
         "game seconds per player",
         "set yrange [0:*]",
         {{"", [](const LevelFigures& f) { return orNaN(f.reached > 0, f.perPlayer(f.playSeconds)); }}}},
        {"ads",
         "Ads per level (rewarded watched solid, interstitials dashed)",
         "ads per player",
         "set yrange [0:*]",
         {{"rewarded",
           [](const LevelFigures& f) {
               // Sums the four kinds of rewarded ads; goldTable() and levels.csv keep them apart.
               return orNaN(f.reached > 0, f.perPlayer(f.rewardedWheel + f.rewardedMelee + f.rewardedRanged +
                                                       f.rewardedOffline));
           }},
          {"interstitial",
           [](const LevelFigures& f) { return orNaN(f.reached > 0, f.perPlayer(f.interstitials)); }}}},
        {"revenue",
         "Simulated ad revenue per level (the ad_impression events' value)",
         "USD per player",
         "set yrange [0:*]",
         {{"", [](const LevelFigures& f) { return orNaN(f.reached > 0, f.perPlayer(f.adRevenue)); }}}},
        {"gold_flow",
         "Gold earned (solid) and spent (dashed) per level",
         "gold per player",
         "set yrange [0:*]",
         {{"earned",
           [](const LevelFigures& f) {
               // Adds up every source before dividing by the players, including changes of the
               // balance that belong to no known source (goldOther).
               return orNaN(f.reached > 0,
                            f.perPlayer(static_cast<double>(f.goldVictory + f.goldDefeat + f.goldWheel +
                                                            f.goldOffline + f.goldAds + f.goldOther)));
           }},
          {"spent",
           [](const LevelFigures& f) {
               return orNaN(f.reached > 0, f.perPlayer(static_cast<double>(f.spentMelee + f.spentRanged)));
           }}}},
        {"gold_price",
         "Gold on hand at FIGHT! against the next price",
         "gold / cheaper price",
         "set yrange [0:*]",
         {{"", [](const LevelFigures& f) { return orNaN(f.fights > 0, f.goldToPrice / f.fights); }}}},
        {"stuck",
         "Stuck fights: grid full, no merge, nothing to buy",
         "% of the fights",
         "set yrange [0:105]",
         {{"", [](const LevelFigures& f) { return orNaN(f.fights > 0, 100.0 * f.stuckFights / f.fights); }}}},
    };
    return list;
}

// Takes the levels from the first setting in the table and uses the same index for the others, so
// each setting's list must cover the same levels in the same order. An empty table leaves a file
// with just the heading. A setting missing from the table still gets its columns, filled with NaN.
void writeTableData(const fs::path& file, const std::vector<std::string>& settings, const Table& table,
                    const std::vector<Series>& series) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "# level";
    for (const std::string& s : settings)
        for (const Series& one : series) out << "\t" << s << (*one.name ? std::string("#") + one.name : "");
    out << "\n";
    if (table.empty() || settings.empty()) return;
    size_t levels = table.begin()->second.size();
    for (size_t i = 0; i < levels; ++i) {
        out << table.begin()->second[i].level;
        for (const std::string& s : settings) {
            auto found = table.find(s);
            for (const Series& one : series)
                out << "\t" << (found == table.end() ? "NaN" : numberText(one.value(found->second[i])));
        }
        out << "\n";
    }
}

// `column` runs on through settings and series just as writeTableData() writes them: with two
// settings and the series median and p90, the first setting has columns 2 and 3, the second 4 and
// 5. The setting picks the colour, the series the dash and the point shape. The run counts come
// from reached.dat here, not runs.dat, so that they follow the churn model.
std::string designerScript(const std::vector<std::string>& settings) {
    std::ostringstream gp;
    for (const DesignerPlot& p : designerPlots()) {
        plotHeader(gp, p.file, p.ylabel, p.yrange);
        gp << "plot ";
        std::string data = std::string("'plots/") + p.file + ".dat'";
        size_t column = 2;
        for (size_t i = 0; i < settings.size(); ++i) {
            for (size_t k = 0; k < p.series.size(); ++k, ++column) {
                if (column > 2) gp << ", \\\n     ";
                std::string title =
                    settings[i] + (*p.series[k].name ? std::string(" ") + p.series[k].name : "");
                gp << data << " using 1:" << column << " with linespoints pt " << (k ? 6 : 7) << " ps 0.4 dt "
                   << k + 1 << " lc " << i + 1 << " title " << gnuplotString(title);
            }
        }
        addRunCounts(gp, "'plots/reached.dat'", settings.size());
        gp << "\n";
    }
    return gp.str();
}

// "levelvariant=1 and levelvariant=4 coincide over levels 1-40": pairs of settings whose runs played the
// very same fights, so that one line hides the other.
std::vector<std::string> coincidingNotes(const std::vector<std::string>& settings,
                                         const std::vector<LabRow>& rows) {
    std::vector<std::string> notes;
    for (size_t i = 0; i < settings.size(); ++i)
        for (size_t j = i + 1; j < settings.size(); ++j) {
            auto ranges = LabLevelTable::coinciding(rows, settings[i], settings[j]);
            if (ranges.empty()) continue;
            // The ranges (1, 3) and (7, 7) become "1-3, 7", and the note then says "levels". The
            // singular is kept for one range of a single level.
            std::string text;
            for (const auto& [from, to] : ranges)
                text += (text.empty() ? "" : ", ") + std::to_string(from) +
                        (to > from ? "-" + std::to_string(to) : std::string());
            notes.push_back(settings[i] + " and " + settings[j] + " coincide over level" +
                            (ranges.size() == 1 && ranges[0].first == ranges[0].second ? " " : "s ") + text);
        }
    return notes;
}

// How often the level generator's estimate called the fight right, per band of ten levels.
std::string estimateTable(const std::vector<std::string>& settings, const std::vector<LabRow>& rows) {
    // `enemy` and `player` count what the estimate said, and the two `Right` fields how often the
    // fight then went that way. Together `enemy` and `player` make up `fights`.
    struct Band {
        int fights = 0, enemy = 0, enemyRight = 0, player = 0, playerRight = 0, smallerButPlayer = 0;
    };
    std::map<std::string, std::map<int, Band>> bands;
    for (const LabRow& row : rows) {
        // Level 10 falls in band 0 and level 11 in band 1; taking 1 off first makes the bands
        // 1-10, 11-20 and so on, which is how they are printed below.
        Band& b = bands[row.settings][(row.fight.level - 1) / 10];
        const FightRecord& f = row.fight;
        ++b.fights;
        if (f.predictedEnemyWin) {
            ++b.enemy;
            // A bool adds 0 or 1: the estimate was right about the enemy when the player did not
            // win.
            b.enemyRight += !f.won;
        } else {
            ++b.player;
            b.playerRight += f.won;
            // Counted just for fights given to the player: the enemy was larger by strength, yet
            // the estimate chose the player.
            b.smallerButPlayer += f.playerStrength < f.enemyStrength;
        }
    }
    std::ostringstream h;
    h << "<table><tr><th>setting</th><th>levels</th><th>fights</th><th>right</th><th>said enemy: lost</th>"
         "<th>said player: won</th><th>said player though the enemy's strength was larger</th></tr>\n";
    // 3 of 4 is shown as "3 of 4 (75 %)". A dash stands where the estimate made no such call,
    // which also avoids a division by zero.
    auto share = [](int part, int whole) {
        return whole ? std::to_string(part) + " of " + std::to_string(whole) + " (" +
                           numberText(100.0 * part / whole) + " %)"
                     : std::string("-");
    };
    // Goes by the sweep's order rather than the map's. A setting without rows gets an empty map
    // here and so adds no lines.
    for (const std::string& s : settings)
        for (const auto& [band, b] : bands[s])
            h << "<tr><td>" << XmlText::escaped(s) << "</td><td>" << band * 10 + 1 << "-" << band * 10 + 10
              << "</td><td>" << b.fights << "</td><td>" << share(b.enemyRight + b.playerRight, b.fights)
              << "</td><td>" << share(b.enemyRight, b.enemy) << "</td><td>" << share(b.playerRight, b.player)
              << "</td><td>" << b.smallerButPlayer << "</td></tr>\n";
    return h.str() + "</table>\n";
}

// Totals over all rows given, with no cut at the first reported level, so these sums can be larger
// than what the per-level plots add up to.
std::string goldTable(const std::vector<std::string>& settings, const std::vector<LabRow>& rows) {
    std::map<std::string, std::vector<long long>> sums;
    std::map<std::string, std::vector<long long>> ads;
    for (const LabRow& row : rows) {
        const FightRecord& f = row.fight;
        auto& g = sums[row.settings];
        // Makes the nine zeros on a setting's first row and changes nothing after that. The nine
        // values, and the five counts below, must stay in the order of the table's headings.
        g.resize(9);
        long long values[] = {f.goldVictory, f.goldDefeat, f.goldWheel,   f.goldOffline, f.goldAds,
                              f.goldOther,   f.spentMelee, f.spentRanged, f.spentOther};
        for (size_t i = 0; i < 9; ++i) g[i] += values[i];
        auto& a = ads[row.settings];
        a.resize(5);
        long long counts[] = {f.rewardedWheel, f.rewardedMelee, f.rewardedRanged, f.rewardedOffline,
                              f.interstitials};
        for (size_t i = 0; i < 5; ++i) a[i] += counts[i];
    }
    std::ostringstream h;
    h << "<table><tr><th>setting</th><th>victory</th><th>defeat</th><th>wheel</th><th>offline</th><th>ads</"
         "th>"
         "<th>other</th><th>spent melee</th><th>spent ranged</th><th>spent other</th><th>rewarded: wheel</th>"
         "<th>melee</th><th>ranged</th><th>offline</th><th>interstitials</th></tr>\n";
    for (const std::string& s : settings) {
        h << "<tr><td>" << XmlText::escaped(s) << "</td>";
        // A setting without rows is shown with nine zeros, and with five for the ads, so that the
        // table keeps its full width.
        for (long long v : sums[s].empty() ? std::vector<long long>(9) : sums[s]) h << "<td>" << v << "</td>";
        for (long long v : ads[s].empty() ? std::vector<long long>(5) : ads[s]) h << "<td>" << v << "</td>";
        h << "</tr>\n";
    }
    return h.str() + "</table>\n";
}

// The description holds either a boolean or a number here, so the type is checked first:
// get<double>() is meant for the chance alone, and 0.5 reads "watched with chance 0.5".
std::string rewardedText(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>() ? "on" : "off";
    return "watched with chance " + numberText(value.get<double>());
}

// Drops what stands before the <svg> tag, since an XML declaration or doctype has no place in the
// middle of an HTML page. A file that is missing or has no such tag gives an empty string, and the
// page then leaves that figure out.
std::string readSvg(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    std::string svg = text.str();
    size_t start = svg.find("<svg");
    return start == std::string::npos ? std::string() : svg.substr(start);
}

// Runs and their ends come from the sweep's run list, fights and wins from the aggregated rows. A
// setting that has runs but no fights is therefore still listed, with a dash for its win rate.
std::string summaryTable(const Aggregate& a, const LabSweep& sweep) {
    std::ostringstream h;
    h << "<table><tr><th>setting</th><th>runs</th><th>through level " << a.lastLevel
      << "</th><th>fights</th><th>won</th><th>walls</th></tr>\n";
    for (const std::string& s : a.settings) {
        int runs = 0, through = 0, fights = 0, wins = 0, walls = 0;
        for (const LabRunEnd& r : sweep.runs)
            if (r.settings == s) {
                ++runs;
                through += r.end == "done";
            }
        if (auto found = a.at.find(s); found != a.at.end())
            for (const auto& [level, stats] : found->second) {
                // Fights before the first reported level are left out, so this column can be
                // smaller than the number of rows in the whole sweep.
                if (level < a.firstLevel) continue;
                fights += stats.fights;
                wins += stats.wins;
                // Counts levels, not runs: three runs stopped at the same level add one wall.
                walls += stats.isWall();
            }
        h << "<tr><td>" << XmlText::escaped(s) << "</td><td>" << runs << "</td><td>" << through << "</td><td>"
          << fights << "</td><td>" << (fights ? numberText(100.0 * wins / fights) + " %" : "-") << "</td><td>"
          << walls << "</td></tr>\n";
    }
    return h.str() + "</table>\n";
}

std::string wallTable(const Aggregate& a) {
    std::ostringstream h;
    int count = 0;
    h << "<table><tr><th>setting</th><th>level</th><th>retries (mean)</th><th>runs stopped there</th></tr>\n";
    for (const std::string& s : a.settings) {
        auto found = a.at.find(s);
        if (found == a.at.end()) continue;
        for (const auto& [level, stats] : found->second) {
            if (level < a.firstLevel || !stats.isWall()) continue;
            ++count;
            h << "<tr><td>" << XmlText::escaped(s) << "</td><td>" << level << "</td><td>"
              << numberText(stats.retries()) << "</td><td>" << stats.wallEnds << "</td></tr>\n";
        }
    }
    // The heading is already in the stream by now, but with no wall it is dropped and a sentence
    // returned in its place. earlyEnds() does the same.
    if (count == 0) return "<p>No level is a wall in this sweep.</p>\n";
    return h.str() + "</table>\n";
}

// Lists any end other than "done", so runs stopped at a wall stand here next to runs that ended
// for another reason, each with its own message.
std::string earlyEnds(const LabSweep& sweep) {
    std::ostringstream h;
    int count = 0;
    h << "<table><tr><th>setting</th><th>seed</th><th>ended</th><th>at level</th><th>why</th></tr>\n";
    for (const LabRunEnd& r : sweep.runs) {
        if (r.end == "done") continue;
        ++count;
        h << "<tr><td>" << XmlText::escaped(r.settings) << "</td><td>" << r.seed << "</td><td>"
          << XmlText::escaped(r.end) << "</td><td>" << r.level << "</td><td>" << XmlText::escaped(r.message)
          << "</td></tr>\n";
    }
    if (count == 0) return "<p>Every run played through to the last level.</p>\n";
    return h.str() + "</table>\n";
}

}  // namespace

// Returns true even if the plots could not be drawn; the caller learns of that from *plotsMissing,
// which is empty when gnuplot succeeded. False means that a folder, levels.csv or the page could
// not be written, and what was written before that stays on disk.
bool LabReport::write(const fs::path& outDir, const LabSweep& sweep, const std::vector<LabRow>& rows,
                      std::string* plotsMissing, std::string* error) {
    Aggregate a = aggregate(sweep, rows);
    std::error_code ec;
    fs::create_directories(outDir / "plots", ec);
    // The error code is tested, not the return value, because create_directories() also returns
    // false when the folder is already there.
    if (ec) {
        *error = "cannot make " + (outDir / "plots").string() + " (" + ec.message() + ")";
        return false;
    }
    writeData(outDir / "plots/win_rate.dat", a, {[](const LevelStats& s) { return s.winRate(); }});
    writeData(outDir / "plots/retries.dat", a, {[](const LevelStats& s) { return s.retries(); }});
    writeData(outDir / "plots/gold.dat", a, {[](const LevelStats& s) { return s.mean(s.gold); }});
    writeData(outDir / "plots/strength.dat", a,
              {[](const LevelStats& s) { return s.mean(s.playerStrength); },
               [](const LevelStats& s) { return s.mean(s.enemyStrength); }});
    writeData(outDir / "plots/fight_length.dat", a, {[](const LevelStats& s) { return s.meanFight(); }});
    writeWalls(outDir / "plots/walls.dat", a);
    // The runs that fought each level, without the churn model; the first five plots draw this on
    // their right axis.
    writeData(outDir / "plots/runs.dat", a,
              {[](const LevelStats& s) { return static_cast<double>(s.seeds.size()); }});

    const nlohmann::json& description = sweep.description;
    // A description without a churn entry is read as 3, the same number as the default in
    // LabOptions.
    int churn = description.contains("churn") ? description.at("churn").get<int>() : 3;
    std::map<std::string, int> runsOf;
    // Gives each swept setting an entry before counting, so one whose runs left no end record
    // reaches the level table with 0 runs instead of being absent.
    for (const std::string& setting : a.settings) runsOf[setting] = 0;
    for (const LabRunEnd& run : sweep.runs) ++runsOf[run.settings];
    Table table = LabLevelTable::compute(rows, runsOf, a.firstLevel, a.lastLevel, churn);
    // The players left at each level under the churn model, with one unnamed series and so one
    // column per setting, as addRunCounts() expects.
    writeTableData(outDir / "plots/reached.dat", a.settings, table,
                   {{"", [](const LevelFigures& f) { return static_cast<double>(f.reached); }}});
    for (const DesignerPlot& p : designerPlots())
        writeTableData(outDir / "plots" / (std::string(p.file) + ".dat"), a.settings, table, p.series);
    {
        std::ofstream levels(outDir / "levels.csv", std::ios::binary | std::ios::trunc);
        levels << LabLevelTable::csv(a.settings, table);
        if (!levels) {
            *error = "cannot write " + (outDir / "levels.csv").string();
            return false;
        }
    }
    std::vector<std::string> coincide = coincidingNotes(a.settings, rows);
    {
        // The braces close the file, and so flush it, before gnuplot reads it. The order of the
        // two parts matters: the terminal, the tab separator, the x range and the right axis are
        // set in the first one and used by both.
        std::ofstream gp(outDir / "plots/report.gp", std::ios::binary | std::ios::trunc);
        gp << gnuplotScript(a) << designerScript(a.settings);
    }
    std::string output, why;
    plotsMissing->clear();
    // The program's folder is outDir, since the script's paths start at plots/. Of gnuplot's own
    // messages only the first line is kept, to make a single sentence for the page and the caller.
    if (!LabProcesses::runTool("gnuplot", {"plots/report.gp"}, outDir.string(), &output, &why))
        *plotsMissing = why + (output.empty() ? "" : ": " + output.substr(0, output.find('\n'))) +
                        "; install gnuplot (Debian: gnuplot-nox) for the plots";

    // at() throws when a key is missing, so the description must hold seeds, policy, rocket,
    // rewarded and maxRetries as well as the levels; churn alone may be absent.
    const nlohmann::json& d = sweep.description;
    std::ostringstream h;
    h << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Merge Army balance "
         "lab</title>\n"
         "<style>body{font-family:'DejaVu Sans',sans-serif;max-width:1040px;margin:2em auto;color:#1d2433}"
         "table{border-collapse:collapse;margin:1em 0}td,th{border:1px solid #ccd;padding:3px "
         "10px;text-align:left}"
         "th{background:#eef}figure{margin:1.5em "
         "0}figcaption{color:#555;font-size:90%}</style></head><body>\n"
      << "<h1>Merge Army balance lab</h1>\n<p>Levels " << a.firstLevel << " to " << a.lastLevel << ", "
      << d.at("seeds").get<int>() << " seeds per setting, policy <b>"
      << XmlText::escaped(d.at("policy").get<std::string>()) << "</b>, rocket "
      << (d.at("rocket").get<bool>() ? "on" : "off") << ", rewarded ads " << rewardedText(d.at("rewarded"))
      << ", a run stops at a level lost " << d.at("maxRetries").get<int>() << " times. " << rows.size()
      << " fights in lab.csv.</p>\n"
      << "<p>Every run plays from level 1 on a fresh save; the plots show the reported levels. One line per "
         "swept setting; each point is the mean over the runs that reached that level (win rate and fight "
         "length over all their fights there; gold and strength at each run's first fight of the level). "
         "Strength is the army's size in first-level fighters by the game's own estimate (a fighter of level "
         "p is worth two of level p - 1); rockets are left out. A level is marked as a wall when the runs "
         "lost "
         "it at least "
      << numberText(wallRetries) << " times on average before winning it, or when a run stopped there.</p>\n"
      << "<h2>Summary</h2>\n"
      << summaryTable(a, sweep);
    if (!plotsMissing->empty()) h << "<p><b>No plots:</b> " << XmlText::escaped(*plotsMissing) << "</p>\n";
    std::string coincideText;
    for (const std::string& note : coincide) coincideText += (coincideText.empty() ? "" : "; ") + note;
    // The same text is repeated under each figure, because a hidden line would otherwise look like
    // missing data to someone who reads just one plot.
    if (!coincide.empty())
        h << "<p><b>Lines that hide each other:</b> " << XmlText::escaped(coincideText)
          << " (the runs played the very same fights there, so one line lies on the other in every "
             "plot).</p>\n";
    std::string countNote =
        " The dotted step lines (right axis) give the runs behind each point; a point of one run is one "
        "player's game, not a mean.";
    // Puts the SVG into the page as markup, so report.html shows its plots without the plots
    // folder; the title and notes around it are escaped. A plot without an SVG file is skipped
    // without a word, as the reason is given once under the summary.
    auto figure = [&](const std::string& file, const std::string& title, const std::string& note) {
        std::string svg = readSvg(outDir / "plots" / (file + ".svg"));
        if (svg.empty()) return;
        h << "<figure><figcaption><b>" << XmlText::escaped(title) << "</b>. "
          << XmlText::escaped(note + countNote)
          << (coincide.empty() ? "" : " " + XmlText::escaped(coincideText) + ".") << "</figcaption>" << svg
          << "</figure>\n";
    };
    h << "<h2>The fights</h2>\n";
    for (const Plot& p : plots)
        figure(p.file, p.title, "Each point is the mean over the runs that fought the level (no churn).");
    h << "<h2>What a designer asks, per level</h2>\n"
      << "<p>Churn model: a player quits after " << churn
      << " losses in a row (<code>--churn</code>); the fights after that are not counted, so each point "
         "here is over the players still playing at the level. The same figures, and the rewarded ads by "
         "kind and the gold by source, are in <code>levels.csv</code> (one line per setting and "
         "level).</p>\n";
    for (const DesignerPlot& p : designerPlots())
        figure(p.file, p.title, "Each point is over the players who reached the level.");
    h << "<h2>Gold by source and sink, ads by kind (whole sweep)</h2>\n"
      << goldTable(a.settings, rows)
      << "<p>Rewarded ads watched to their reward, by what they paid for; <i>ads</i> is the gold of rewarded "
         "ads other than the wheel (doubled offline earnings); <i>other</i> is any change of the balance the "
         "bot did not cause itself (0 in a sound run).</p>\n"
      << "<h2>The level generator's estimate</h2>\n"
      << "<p><code>predicted_winner</code> is the level generator's own estimate (the one it picks automatic "
         "formations with) of the enemy against the player's fighters when FIGHT! was pressed, rockets left "
         "out as the generator leaves them out, with the player's best position ever as its step limit. It "
         "is no comparison of the two strength columns: the enemy is judged to win only when each player "
         "fighter meets an enemy unit of exactly its position as the enemy's units are split down "
         "(<code>estimate_player_left</code> 0) and enemy units are left (<code>estimate_enemy_left</code>); "
         "a player fighter above every enemy unit is never met, so the estimate may say <i>player</i> "
         "against a larger enemy.</p>\n"
      << estimateTable(a.settings, rows);
    h << "<h2>Walls</h2>\n"
      << wallTable(a) << "<h2>Runs that ended early</h2>\n"
      << earlyEnds(sweep) << "</body></html>\n";

    // The page was put together in memory, so a failure before this point leaves an earlier
    // report.html as it was.
    std::ofstream page(outDir / "report.html", std::ios::binary | std::ios::trunc);
    page << h.str();
    if (!page) {
        *error = "cannot write " + (outDir / "report.html").string();
        return false;
    }
    return true;
}
