#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One line of a line chart, or one colour of a bar chart: (x, y) points. A bar chart takes the y of its
// i-th point as the bar of the i-th category.
struct ChartSeries {
    std::string name;
    std::vector<std::pair<double, double>> points;
};

// Small self-contained SVG charts (no script, no outside font or style) for reports and dashboards:
// axes with round ticks, a legend, every text escaped. Non-finite values are left out.
class SvgChart {
  public:
    struct Frame {
        std::string title;
        std::string xLabel;
        std::string yLabel;
        int width = 640;
        int height = 320;
        std::optional<double> yMin;  // else from the data (0 when all values are positive)
        std::optional<double> yMax;
    };

    static std::string line(const Frame& frame, const std::vector<ChartSeries>& series);
    static std::string bars(const Frame& frame, const std::vector<std::string>& categories,
                            const std::vector<ChartSeries>& series);

    // Round tick values covering [low, high], about `count` of them.
    static std::vector<double> ticks(double low, double high, int count);
};
