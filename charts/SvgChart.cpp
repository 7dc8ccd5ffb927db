/*
 * Draws line charts and grouped bar charts as SVG text. Both kinds first reduce their series to a
 * value range and give it to a Canvas, whose constructor widens it to whole ticks and writes the
 * opening tag, title, grid and axes. The chart then appends its own shapes to the same stream,
 * placed with the canvas's value-to-pixel mapping, and ends with the legend and the closing tag.
 * That order matters, as SVG paints later elements over earlier ones. Shapes and legend entries
 * match by series index, which picks the colour.
 */
#include "charts/SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "charts/XmlText.h"

namespace {

constexpr const char* palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                   "#9467bd", "#8c564b", "#e377c2", "#7f7f7f"};
// Margins in pixels around the plot area; the right one holds the legend and the left one the tick
// labels. A frame 800 wide has its plot from x 64 to 650.
constexpr int left = 64, right = 150, top = 34, bottom = 48;

// Colours repeat after the eighth, so the series at index 8 looks like the one at index 0.
const char* colour(size_t index) {
    return palette[index % (sizeof palette / sizeof *palette)];
}

// Six significant digits. Ticks are made by repeated addition, which can leave a tiny remainder
// where 0 is meant; such values, and negative zero, print as 0.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", std::abs(value) < 1e-12 ? 0.0 : value);
    return text;
}

std::string px(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

struct Range {
    double low = 0, high = 1;
};

// Values that are not finite are passed over, and with none left the range is 0 to 1. The frame's
// own limits come after the zero rule and so override it.
Range valueRange(const SvgChart::Frame& frame, const std::vector<ChartSeries>& series, bool fromZero) {
    double low = INFINITY, high = -INFINITY;
    for (const ChartSeries& s : series)
        for (const auto& point : s.points)
            if (std::isfinite(point.second)) {
                low = std::min(low, point.second);
                high = std::max(high, point.second);
            }
    if (!std::isfinite(low)) low = 0, high = 1;
    if (fromZero) low = std::min(low, 0.0), high = std::max(high, 0.0);
    if (frame.yMin) low = *frame.yMin;
    if (frame.yMax) high = *frame.yMax;
    // Keeps the range from being empty, since yOf divides by its height: a series of nothing but 5
    // gets 5 to 6.
    if (high <= low) high = low + 1;
    return {low, high};
}

// The frame's title, axis labels, y grid and legend; the plot area is the rest.
class Canvas {
  public:
    // The range grows to the outermost ticks so that each grid line falls inside the plot: 0 to 97
    // gets ticks from 0 to 100 in steps of 20 and becomes 0 to 100. This has to happen before the
    // first yOf call, which reads the widened range.
    Canvas(const SvgChart::Frame& frame, Range y) : frame_(frame), y_(y) {
        const std::vector<double> ticks = SvgChart::ticks(y.low, y.high, 5);
        if (!ticks.empty()) y_ = {std::min(y.low, ticks.front()), std::max(y.high, ticks.back())};
        out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" << frame.width
             << "\" height=\"" << frame.height << "\" viewBox=\"0 0 " << frame.width << " " << frame.height
             << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
             << "<title>" << XmlText::escaped(frame.title) << "</title>\n"
             << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
             << "<text x=\"" << frame.width / 2 << "\" y=\"18\" text-anchor=\"middle\" font-size=\"13\">"
             << XmlText::escaped(frame.title) << "</text>\n";
        for (double tick : ticks) {
            out_ << "<line x1=\"" << left << "\" x2=\"" << plotRight() << "\" y1=\"" << px(yOf(tick))
                 << "\" y2=\"" << px(yOf(tick)) << "\" stroke=\"#ddd\"/>"
                 << "<text x=\"" << left - 6 << "\" y=\"" << px(yOf(tick) + 4) << "\" text-anchor=\"end\">"
                 << number(tick) << "</text>\n";
        }
        out_ << "<line x1=\"" << left << "\" x2=\"" << left << "\" y1=\"" << top << "\" y2=\"" << plotBottom()
             << "\" stroke=\"black\"/><line x1=\"" << left << "\" x2=\"" << plotRight() << "\" y1=\""
             << plotBottom() << "\" y2=\"" << plotBottom() << "\" stroke=\"black\"/>\n"
             << "<text x=\"" << (left + plotRight()) / 2 << "\" y=\"" << frame.height - 8
             << "\" text-anchor=\"middle\">" << XmlText::escaped(frame.xLabel) << "</text>\n"
             << "<text transform=\"translate(14," << (top + plotBottom()) / 2
             << ") rotate(-90)\" text-anchor=\"middle\">" << XmlText::escaped(frame.yLabel) << "</text>\n";
    }

    // SVG's y grows downwards, so the low end maps to plotBottom and the high end to top. In a
    // frame 400 high these are 352 and 34, and the middle of the range lands at 193.
    double yOf(double value) const {
        return plotBottom() - (value - y_.low) / (y_.high - y_.low) * (plotBottom() - top);
    }
    int plotRight() const { return frame_.width - right; }
    int plotBottom() const { return frame_.height - bottom; }
    std::ostringstream& out() { return out_; }

    void legend(const std::vector<ChartSeries>& series) {
        for (size_t i = 0; i < series.size(); ++i) {
            const int y = top + 8 + static_cast<int>(i) * 16;
            out_ << "<rect x=\"" << plotRight() + 12 << "\" y=\"" << y - 8
                 << "\" width=\"10\" height=\"10\" fill=\"" << colour(i) << "\"/><text x=\""
                 << plotRight() + 26 << "\" y=\"" << y + 1 << "\">" << XmlText::escaped(series[i].name)
                 << "</text>\n";
        }
    }
    std::string finish() {
        out_ << "</svg>\n";
        return out_.str();
    }

  private:
    // Held by reference, so the frame must outlive the canvas; line and bars keep their canvas as
    // a local.
    const SvgChart::Frame& frame_;
    Range y_;
    std::ostringstream out_;
};

}  // namespace

// Rounds the rough step up to 1, 2, 2.5, 5 or 10 times a power of ten and starts at the multiple
// at or below low. From 3 to 42 with count 5, the rough step 7.8 becomes 10 and the ticks run 0,
// 10, up to 50. The count is therefore a guide, not an exact number.
std::vector<double> SvgChart::ticks(double low, double high, int count) {
    // Written as a negation so that NaN limits also end here; past this line the logarithm gets a
    // positive number.
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high) || count < 1) return {};
    const double rough = (high - low) / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (magnitude * factor >= rough) {
            step = magnitude * factor;
            break;
        }
    std::vector<double> values;
    // The limit of 50 also ends the loop when the step is too small beside v for the addition to
    // change it.
    for (double v = std::floor(low / step) * step; v <= high + step * 0.5 && values.size() < 50; v += step)
        values.push_back(v);
    // The loop stops within half a step of high, which can leave the last tick short of it: for 42
    // it ends at 40, and 50 is added here.
    if (!values.empty() && values.back() < high) values.push_back(values.back() + step);
    return values;
}

std::string SvgChart::line(const Frame& frame, const std::vector<ChartSeries>& series) {
    Canvas canvas(frame, valueRange(frame, series, false));
    double xLow = INFINITY, xHigh = -INFINITY;
    for (const ChartSeries& s : series)
        for (const auto& point : s.points)
            if (std::isfinite(point.first))
                xLow = std::min(xLow, point.first), xHigh = std::max(xHigh, point.first);
    if (!std::isfinite(xLow)) xLow = 0, xHigh = 1;
    // With a single x the span becomes 1, which avoids a division by zero and puts the point on
    // the left edge.
    if (xHigh <= xLow) xHigh = xLow + 1;
    const auto xOf = [&](double x) {
        return left + (x - xLow) / (xHigh - xLow) * (canvas.plotRight() - left);
    };
    for (double tick : ticks(xLow, xHigh, 8)) {
        // Unlike the y range, the x range is not widened to its ticks, so those outside it are
        // dropped: x from 1 to 30 gives ticks from 0 in steps of 5, and the 0 goes.
        if (tick < xLow || tick > xHigh) continue;
        canvas.out() << "<text x=\"" << px(xOf(tick)) << "\" y=\"" << canvas.plotBottom() + 14
                     << "\" text-anchor=\"middle\">" << number(tick) << "</text>\n";
    }
    for (size_t i = 0; i < series.size(); ++i) {
        std::string points;
        // A point that is not finite is left out, and the line joins its neighbours directly.
        for (const auto& [x, y] : series[i].points)
            if (std::isfinite(x) && std::isfinite(y)) points += px(xOf(x)) + "," + px(canvas.yOf(y)) + " ";
        // Such a series has no line but still keeps its colour and its legend entry.
        if (points.empty()) continue;
        canvas.out() << "<polyline class=\"series\" fill=\"none\" stroke-width=\"2\" stroke=\"" << colour(i)
                     << "\" points=\"" << points << "\"><title>" << XmlText::escaped(series[i].name)
                     << "</title></polyline>\n";
    }
    canvas.legend(series);
    return canvas.finish();
}

// Points belong to categories by position; their x is not read. Each group uses 80% of its width,
// with 10% free on either side: 600 pixels for three categories give groups of 200, and two series
// get 80 each, at x 84 and 164 in the first group.
std::string SvgChart::bars(const Frame& frame, const std::vector<std::string>& categories,
                           const std::vector<ChartSeries>& series) {
    Canvas canvas(frame, valueRange(frame, series, true));
    const double groupWidth =
        static_cast<double>(canvas.plotRight() - left) / std::max<size_t>(1, categories.size());
    const double barWidth = groupWidth * 0.8 / std::max<size_t>(1, series.size());
    for (size_t c = 0; c < categories.size(); ++c) {
        const double groupLeft = left + groupWidth * static_cast<double>(c) + groupWidth * 0.1;
        canvas.out() << "<text x=\"" << px(groupLeft + groupWidth * 0.4) << "\" y=\""
                     << canvas.plotBottom() + 14 << "\" text-anchor=\"middle\">"
                     << XmlText::escaped(categories[c]) << "</text>\n";
        for (size_t s = 0; s < series.size(); ++s) {
            // A missing value leaves its place empty; the other bars do not move up, as x comes
            // from the series index.
            if (c >= series[s].points.size() || !std::isfinite(series[s].points[c].second)) continue;
            const double value = series[s].points[c].second;
            // A negative value ends below the zero line, so the smaller y is the rectangle's top
            // and the height is the absolute difference, because SVG allows no negative height.
            const double y0 = canvas.yOf(0), y1 = canvas.yOf(value);
            canvas.out() << "<rect class=\"bar\" x=\"" << px(groupLeft + barWidth * static_cast<double>(s))
                         << "\" y=\"" << px(std::min(y0, y1)) << "\" width=\"" << px(barWidth * 0.95)
                         << "\" height=\"" << px(std::abs(y1 - y0)) << "\" fill=\"" << colour(s)
                         << "\"><title>"
                         << XmlText::escaped(series[s].name + " " + categories[c] + ": " + number(value))
                         << "</title></rect>\n";
        }
    }
    canvas.legend(series);
    return canvas.finish();
}
