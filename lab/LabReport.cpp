#include "lab/LabReport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "lab/LabProcesses.h"

namespace fs = std::filesystem;

namespace {

// Everything a plot shows of one swept setting at one level.
struct LevelStats {
    int fights = 0, wins = 0, losses = 0;
    std::set<uint64_t> seeds;  // runs that fought here
    double fightSeconds = 0;
    // From each run's first fight at the level.
    double gold = 0, playerStrength = 0, enemyStrength = 0;
    int firstFights = 0;
    int wallEnds = 0;  // runs that stopped here, the level lost too often

    double winRate() const { return fights ? 100.0 * wins / fights : NAN; }
    double retries() const { return seeds.empty() ? NAN : static_cast<double>(losses) / seeds.size(); }
    double meanFight() const { return fights ? fightSeconds / fights : NAN; }
    double mean(double sum) const { return firstFights ? sum / firstFights : NAN; }
    bool isWall() const { return wallEnds > 0 || (!seeds.empty() && retries() >= LabReport::wallRetries); }
};

struct Aggregate {
    std::vector<std::string> settings;                    // in sweep order
    std::map<std::string, std::map<int, LevelStats>> at;  // setting -> level -> stats
    int firstLevel = 1, lastLevel = 1;
};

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
        if (seen.insert({row.settings, row.seed, row.fight.level}).second) {
            ++s.firstFights;
            s.gold += row.fight.goldBefore;
            s.playerStrength += static_cast<double>(row.fight.playerStrength);
            s.enemyStrength += static_cast<double>(row.fight.enemyStrength);
        }
    }
    for (const LabRunEnd& run : sweep.runs)
        if (run.end == "wall") ++a.at[run.settings][run.level].wallEnds;
    return a;
}

std::string numberText(double v) {
    if (std::isnan(v)) return "NaN";
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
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

const Plot plots[] = {
    {"win_rate", "Win rate by level", "fights won (%)"},
    {"retries", "Retries by level (walls marked)", "lost fights before the win"},
    {"gold", "Gold at the start of each level", "gold"},
    {"strength", "Strength of both sides (first-level units)", "first-level units"},
    {"fight_length", "Fight length by level", "game seconds"},
};

using Column = double (*)(const LevelStats&);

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

std::string gnuplotScript(const Aggregate& a) {
    std::ostringstream gp;
    gp << "set terminal svg size 960,440 dynamic font 'DejaVu Sans,12' background rgb 'white'\n"
          "set termoption noenhanced\n"
          "set datafile missing 'NaN'\n"
          "set datafile separator tab\n"
          "set key outside below center horizontal\n"
          "set grid\n"
          "set xlabel 'level'\n"
          "set xrange ["
       << a.firstLevel - 0.5 << ":" << a.lastLevel + 0.5 << "]\n";
    for (const Plot& p : plots) {
        std::string name = p.file;
        gp << "set output 'plots/" << name << ".svg'\n"
           << "set title " << gnuplotString(p.title) << "\n"
           << "set ylabel " << gnuplotString(p.ylabel) << "\n";
        gp << (name == "win_rate" ? "set yrange [0:105]\n" : "set yrange [0:*]\n");
        gp << (name == "strength" ? "set logscale y\nset yrange [1:*]\n" : "unset logscale y\n");
        gp << "plot ";
        std::string data = "'plots/" + name + ".dat'";
        for (size_t i = 0; i < a.settings.size(); ++i) {
            int colour = static_cast<int>(i) + 1;
            if (i) gp << ", \\\n     ";
            if (name == "strength") {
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
        if (name == "retries")
            gp << ", \\\n     'plots/walls.dat' using 1:2 with points pt 9 ps 1.4 lc rgb '#d62728' title "
               << gnuplotString("wall (>= " + numberText(LabReport::wallRetries) +
                                " retries, or a run stopped)");
        gp << "\n";
    }
    return gp.str();
}

std::string readSvg(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    std::string svg = text.str();
    size_t start = svg.find("<svg");
    return start == std::string::npos ? std::string() : svg.substr(start);
}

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
                if (level < a.firstLevel) continue;
                fights += stats.fights;
                wins += stats.wins;
                walls += stats.isWall();
            }
        h << "<tr><td>" << escapeHtml(s) << "</td><td>" << runs << "</td><td>" << through << "</td><td>"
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
            h << "<tr><td>" << escapeHtml(s) << "</td><td>" << level << "</td><td>"
              << numberText(stats.retries()) << "</td><td>" << stats.wallEnds << "</td></tr>\n";
        }
    }
    if (count == 0) return "<p>No level is a wall in this sweep.</p>\n";
    return h.str() + "</table>\n";
}

std::string earlyEnds(const LabSweep& sweep) {
    std::ostringstream h;
    int count = 0;
    h << "<table><tr><th>setting</th><th>seed</th><th>ended</th><th>at level</th><th>why</th></tr>\n";
    for (const LabRunEnd& r : sweep.runs) {
        if (r.end == "done") continue;
        ++count;
        h << "<tr><td>" << escapeHtml(r.settings) << "</td><td>" << r.seed << "</td><td>" << escapeHtml(r.end)
          << "</td><td>" << r.level << "</td><td>" << escapeHtml(r.message) << "</td></tr>\n";
    }
    if (count == 0) return "<p>Every run played through to the last level.</p>\n";
    return h.str() + "</table>\n";
}

}  // namespace

bool LabReport::write(const fs::path& outDir, const LabSweep& sweep, const std::vector<LabRow>& rows,
                      std::string* plotsMissing, std::string* error) {
    Aggregate a = aggregate(sweep, rows);
    std::error_code ec;
    fs::create_directories(outDir / "plots", ec);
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
    {
        std::ofstream gp(outDir / "plots/report.gp", std::ios::binary | std::ios::trunc);
        gp << gnuplotScript(a);
    }
    std::string output, why;
    plotsMissing->clear();
    if (!LabProcesses::runTool("gnuplot", {"plots/report.gp"}, outDir.string(), &output, &why))
        *plotsMissing = why + (output.empty() ? "" : ": " + output.substr(0, output.find('\n'))) +
                        "; install gnuplot (Debian: gnuplot-nox) for the plots";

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
      << escapeHtml(d.at("policy").get<std::string>()) << "</b>, rocket "
      << (d.at("rocket").get<bool>() ? "on" : "off") << ", rewarded ads "
      << (d.at("rewarded").get<bool>() ? "on" : "off") << ", a run stops at a level lost "
      << d.at("maxRetries").get<int>() << " times. " << rows.size() << " fights in lab.csv.</p>\n"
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
    if (!plotsMissing->empty()) h << "<p><b>No plots:</b> " << escapeHtml(*plotsMissing) << "</p>\n";
    for (const Plot& p : plots) {
        std::string svg = readSvg(outDir / "plots" / (std::string(p.file) + ".svg"));
        if (svg.empty()) continue;
        h << "<figure>" << svg << "<figcaption>" << escapeHtml(p.title) << "</figcaption></figure>\n";
    }
    h << "<h2>Walls</h2>\n"
      << wallTable(a) << "<h2>Runs that ended early</h2>\n"
      << earlyEnds(sweep) << "</body></html>\n";

    std::ofstream page(outDir / "report.html", std::ios::binary | std::ios::trunc);
    page << h.str();
    if (!page) {
        *error = "cannot write " + (outDir / "report.html").string();
        return false;
    }
    return true;
}
