/*
 * Builds the dashboard and the sign-in form as complete HTML strings, keeping nothing between
 * calls. For each experiment, page gets the variants' figures from ExperimentStats and hands the
 * same vector to summaryTable, differenceTable, charts and levelTable, which append to one stream.
 * The order of that vector matters: its first entry is the control that the others are compared
 * with. Counts and samples become estimates with bounds through Intervals, then text through
 * percent, points or amount, and cell escapes that text on its way into a table.
 */
#include "server/Dashboard.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "charts/SvgChart.h"
#include "charts/XmlText.h"
#include "server/ExperimentStats.h"
#include "server/Intervals.h"
#include "server/UtcTime.h"

namespace {

// Wide tables scroll within their own box, and so do the charts on a phone (in a row, at their own size,
// where shrunk to the screen their text could not be read): the page itself never scrolls sideways. On a
// wide screen the charts go two a row.
const char* const style =
    "body{font-family:sans-serif;margin:24px;color:#222}table{border-collapse:collapse;margin:8px 0 16px;"
    "display:block;max-width:100%;overflow-x:auto}"
    "td,th{border:1px solid #ccc;padding:4px 8px;text-align:right}th{background:#f4f4f4}"
    "td:first-child,th:first-child{text-align:left}.charts{display:flex;flex-wrap:wrap;gap:8px}"
    ".charts svg{max-width:100%;height:auto}.note{color:#555;font-size:90%}"
    "@media(min-width:900px){.charts svg{max-width:calc(50% - 8px)}}"
    "@media(max-width:600px){body{margin:12px}td,th{padding:3px 5px}"
    ".charts{flex-wrap:nowrap;overflow-x:auto}.charts svg{max-width:none;flex:none}}";

// Without this, phones lay the page out at a desktop width and the narrow-screen rules in the
// style never apply.
const char* const viewport = "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";

// Used inside quoted attributes as well as between tags, so the escaping has to cover quotes as
// well as angle brackets and ampersands.
std::string html(const std::string& text) {
    return XmlText::escaped(text);
}

// A number too long for the buffer is cut short by snprintf, not written past its end.
std::string fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A negative number brings its own minus, so only the plus is added; zero shows as "+0.0" at one
// decimal.
std::string signedFixed(double value, int decimals) {
    return (value >= 0 ? "+" : "") + fixed(value, decimals);
}

// "38.2% (31.0 to 45.9)"
std::string percent(const Interval& i) {
    // Intervals hold fractions, so everything is multiplied by 100 here; an unknown interval shows
    // a dash and no estimate.
    if (!i.known) return "-";
    return fixed(100 * i.estimate, 1) + "% (" + fixed(100 * i.low, 1) + " to " + fixed(100 * i.high, 1) + ")";
}

// Differences of shares are in percentage points, signed at both bounds so that an interval
// spanning zero is easy to see: 0.021 with bounds -0.013 and 0.055 gives "+2.1 pp (-1.3 to +5.5)".
std::string points(const Interval& i) {
    if (!i.known) return "-";
    return signedFixed(100 * i.estimate, 1) + " pp (" + signedFixed(100 * i.low, 1) + " to " +
           signedFixed(100 * i.high, 1) + ")";
}

// Formats means, or differences of means when `difference` is set, which adds the sign to the
// estimate and both bounds.
std::string amount(const Interval& i, int decimals, bool difference) {
    const auto shown = [&](double v) { return difference ? signedFixed(v, decimals) : fixed(v, decimals); };
    // Without bounds the estimate still stands alone, so 3.5 at two decimals shows "3.50". A plain
    // mean of 0 without bounds shows a dash, but a difference of 0 shows "+0.00", as two equal
    // means are a result.
    if (!i.known) return i.estimate == 0 && !difference ? "-" : shown(i.estimate);
    return shown(i.estimate) + " (" + shown(i.low) + " to " + shown(i.high) + ")";
}

// The start is tested first, so a false from runsAt can only mean that the stop has been reached;
// at the very second of the stop the state is "ended".
std::string stateOf(const Experiment& e, int64_t now) {
    if (now < e.start) return "planned";
    return e.runsAt(now) ? "running" : "ended";
}

// The text is escaped here, so callers pass plain text: markup would show up literally, and text
// already escaped would be escaped twice. The class name is not escaped and has to be a literal
// from the code.
std::string cell(const char* name, const std::string& text) {
    return std::string("<td class=\"") + name + "\">" + html(text) + "</td>";
}

// Headers and cells are matched by position alone, so a column added or moved in one has to be
// added or moved in the other.
void summaryTable(std::ostringstream& out, const std::vector<VariantStats>& stats) {
    out << "<table class=\"summary\"><thead><tr><th>variant</th><th>installs served</th><th>installs with "
           "events</th><th>day-1 retention</th><th>day-7 retention</th><th>rewarded ads per install-day</th>"
           "<th>interstitials per install-day</th><th>revenue per daily active install "
           "(USD)</th></tr></thead>"
           "<tbody>\n";
    // Retention is taken from the installs with events, not from those served: with 120 served,
    // 100 active and 38 back on day 1, the share is 38 of 100. Revenue gets four decimals because
    // two would show an amount like 0.0042 as 0.00.
    for (const VariantStats& s : stats)
        out << "<tr data-variant=\"" << html(s.variant) << "\">" << cell("variant", s.variant)
            << cell("exposed", std::to_string(s.exposed)) << cell("active", std::to_string(s.active))
            << cell("day1", percent(Intervals::wilson(s.day1, s.active)))
            << cell("day7", percent(Intervals::wilson(s.day7, s.active)))
            << cell("rewarded", amount(Intervals::mean(s.rewardedPerDay), 2, false))
            << cell("interstitial", amount(Intervals::mean(s.interstitialPerDay), 2, false))
            << cell("revenue", amount(Intervals::mean(s.revenuePerDay), 4, false)) << "</tr>\n";
    out << "</tbody></table>\n";
}

void differenceTable(std::ostringstream& out, const std::vector<VariantStats>& stats) {
    // With one variant there is nothing to compare, and with none front() below would be
    // undefined.
    if (stats.size() < 2) return;
    const VariantStats& control = stats.front();
    out << "<table class=\"differences\"><thead><tr><th>variant minus " << html(control.variant)
        << "</th><th>day-1 retention</th><th>day-7 retention</th><th>rewarded ads per install-day</th>"
           "<th>interstitials per install-day</th><th>revenue per daily active install</th>"
           "<th>first-try win rate, level 1</th></tr></thead><tbody>\n";
    // Starts at 1, since the control's difference from itself says nothing.
    for (size_t v = 1; v < stats.size(); ++v) {
        const VariantStats& s = stats[v];
        // Takes the wins and fights of level 1, at index 0; a variant without any level counts as
        // 0 of 0 instead of reading past an empty vector.
        const auto firstTry = [](const VariantStats& x) {
            return std::make_pair(x.firstTryWins.empty() ? 0 : x.firstTryWins[0],
                                  x.fought.empty() ? 0 : x.fought[0]);
        };
        const auto [cw, cn] = firstTry(control);
        const auto [sw, sn] = firstTry(s);
        // The header promises variant minus control, so the control's figures go first in every
        // call; swapping a pair would turn that column's signs round.
        out << "<tr data-variant=\"" << html(s.variant) << "\">" << cell("variant", s.variant)
            << cell("day1",
                    points(Intervals::proportionDifference(control.day1, control.active, s.day1, s.active)))
            << cell("day7",
                    points(Intervals::proportionDifference(control.day7, control.active, s.day7, s.active)))
            << cell("rewarded",
                    amount(Intervals::meanDifference(control.rewardedPerDay, s.rewardedPerDay), 2, true))
            << cell("interstitial",
                    amount(Intervals::meanDifference(control.interstitialPerDay, s.interstitialPerDay), 2,
                           true))
            << cell("revenue",
                    amount(Intervals::meanDifference(control.revenuePerDay, s.revenuePerDay), 4, true))
            << cell("first_try_1", points(Intervals::proportionDifference(cw, cn, sw, sn))) << "</tr>\n";
    }
    out << "</tbody></table>\n";
}

// Per level: each variant's value and, beside every other variant, its difference from the control.
void levelTable(std::ostringstream& out, const std::vector<VariantStats>& stats) {
    // The control is read from front(), which needs at least one variant.
    if (stats.empty()) return;
    const VariantStats& control = stats.front();
    // A details element folds the long table away without any script.
    out << "<details><summary>per level</summary><table class=\"levels\"><thead><tr><th>level</th>";
    for (const VariantStats& s : stats)
        out << "<th>" << html(s.variant) << ": reached</th><th>" << html(s.variant)
            << ": first-try wins</th><th>" << html(s.variant) << ": tries to win</th>";
    out << "</tr></thead><tbody>\n";
    // The control's level count sets the number of rows, and every variant's vectors are indexed
    // with the same i. They therefore have to cover at least as many levels as the control's do.
    for (size_t i = 0; i < control.reached.size(); ++i) {
        // Vectors count levels from 0, the page from 1.
        out << "<tr data-level=\"" << i + 1 << "\"><td>" << i + 1 << "</td>";
        for (size_t v = 0; v < stats.size(); ++v) {
            const VariantStats& s = stats[v];
            // The shares have different bases: first-try wins are out of the installs that fought
            // this level, while reached, further down, is out of all active installs.
            std::string firstTry = percent(Intervals::wilson(s.firstTryWins[i], s.fought[i]));
            std::string tries = amount(Intervals::mean(s.tries[i]), 2, false);
            // The control's own cells hold just its value. Another variant's cell adds the
            // difference after a semicolon, as in "2.40 (2.10 to 2.70); +0.30 (-0.10 to +0.70)".
            if (v > 0) {
                firstTry +=
                    "; " + points(Intervals::proportionDifference(control.firstTryWins[i], control.fought[i],
                                                                  s.firstTryWins[i], s.fought[i]));
                tries += "; " + amount(Intervals::meanDifference(control.tries[i], s.tries[i]), 2, true);
            }
            out << cell("reached", percent(Intervals::wilson(s.reached[i], s.active)))
                << cell("first_try", firstTry) << cell("tries", tries);
        }
        out << "</tr>\n";
    }
    out << "</tbody></table></details>\n";
}

// Makes one line per variant, with the level number as x and whatever `value` returns as y.
// `value` is a plain function pointer, so the lambdas given to it can't capture anything.
std::vector<ChartSeries> perLevel(const std::vector<VariantStats>& stats,
                                  double (*value)(const VariantStats&, size_t)) {
    std::vector<ChartSeries> series;
    for (const VariantStats& s : stats) {
        ChartSeries line{s.variant, {}};
        for (size_t i = 0; i < s.reached.size(); ++i) line.points.push_back({double(i + 1), value(s, i)});
        series.push_back(std::move(line));
    }
    return series;
}

// NAN instead of 0 keeps "no installs to measure" apart from a true share of zero, and avoids
// dividing by zero.
double share(uint64_t x, uint64_t n) {
    return n == 0 ? NAN : static_cast<double>(x) / static_cast<double>(n);
}

// Frames of shares end in 0.0 and 1.0, the limits of any share; fights and ads have no such
// natural limit and pass empty values there.
void charts(std::ostringstream& out, const std::vector<VariantStats>& stats) {
    out << "<div class=\"charts\">\n";
    SvgChart::Frame funnel{
        "Funnel: share of installs that reached each level", "level", "share", 640, 320, 0.0, 1.0};
    out << SvgChart::line(funnel, perLevel(stats, [](const VariantStats& s, size_t i) {
                              return share(s.reached[i], s.active);
                          }));
    SvgChart::Frame firstTry{"First-try win rate", "level", "share", 640, 320, 0.0, 1.0};
    out << SvgChart::line(firstTry, perLevel(stats, [](const VariantStats& s, size_t i) {
                              return share(s.firstTryWins[i], s.fought[i]);
                          }));
    SvgChart::Frame tries{"Fights per level up to the first win", "level", "fights", 640, 320, {}, {}};
    out << SvgChart::line(tries, perLevel(stats, [](const VariantStats& s, size_t i) {
                              // The sample is tested first, so that a level without fights gives
                              // NAN like the shares do.
                              return s.tries[i].empty() ? NAN : Intervals::mean(s.tries[i]).estimate;
                          }));
    std::vector<ChartSeries> retention, ads;
    for (const VariantStats& s : stats) {
        // The x values 0 and 1 stand for the labels given to bars below, in that order, so points
        // and labels have to be changed together. The same holds for the ads.
        retention.push_back({s.variant, {{0, share(s.day1, s.active)}, {1, share(s.day7, s.active)}}});
        ads.push_back({s.variant,
                       {{0, Intervals::mean(s.rewardedPerDay).estimate},
                        {1, Intervals::mean(s.interstitialPerDay).estimate}}});
    }
    out << SvgChart::bars({"Retention", "", "share", 420, 280, 0.0, 1.0}, {"day 1", "day 7"}, retention);
    out << SvgChart::bars({"Ads per install-day", "", "ads", 420, 280, {}, {}}, {"rewarded", "interstitial"},
                          ads);
    out << "</div>\n";
}

}  // namespace

// `now` comes from the caller and serves both the time printed at the top and each experiment's
// state, so the whole page speaks of one instant.
std::string Dashboard::page(Storage& storage, const ExperimentSet& set, int64_t now) {
    std::ostringstream out;
    // The style is written into the page itself, so no second request is needed for it.
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">" << viewport
        << "<title>Merge Army live ops</title>"
        << "<style>" << style << "</style></head><body>\n<h1>Merge Army live ops</h1>\n"
        << "<p class=\"note\">" << html(UtcTime::format(now)) << ". Shares are of the installs with events, "
        << "with Wilson 95% intervals; differences of shares use Newcombe's hybrid score interval (from the "
        << "two Wilson intervals); means use Student's t and their differences Welch's t interval. Revenue "
        << "per daily active install is each install's reported ad revenue divided by its days with events, "
        << "averaged over installs.</p>\n";
    // The loop below then does nothing, and the page still ends as complete HTML.
    if (set.experiments.empty()) out << "<p class=\"empty\">No experiment in the experiments file.</p>\n";
    for (const Experiment& experiment : set.experiments) {
        // Worked out anew for every experiment on every call, so the cost of a page grows with the
        // number of experiments in the file, ended ones included.
        const std::vector<VariantStats> stats = ExperimentStats::of(storage, experiment);
        out << "<section class=\"experiment\" data-experiment=\"" << html(experiment.name) << "\">\n<h2>"
            << html(experiment.name) << "</h2>\n<p class=\"window\">" << html(stateOf(experiment, now))
            << ": " << html(UtcTime::format(experiment.start)) << " to "
            << html(UtcTime::format(experiment.stop)) << "</p>\n";
        summaryTable(out, stats);
        differenceTable(out, stats);
        charts(out, stats);
        levelTable(out, stats);
        out << "</section>\n";
    }
    out << "</body></html>\n";
    return out.str();
}

// Gets only the fact of a refusal, not the token that was tried, so the page can't repeat it.
std::string Dashboard::loginPage(bool refused) {
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">" << viewport
        << "<title>Merge Army live ops: sign in</title><style>" << style
        << "</style></head><body>\n<h1>Merge Army live ops</h1>\n";
    if (refused) out << "<p class=\"refused\">That is not the operator token.</p>\n";
    // Posting keeps the token in the request body and out of the address, which browsers keep in
    // their history.
    out << "<form method=\"post\" action=\"/login\"><label>Operator token <input type=\"password\" "
           "name=\"token\" autocomplete=\"current-password\"></label> <button type=\"submit\">Sign "
           "in</button>"
           "</form>\n</body></html>\n";
    return out.str();
}
