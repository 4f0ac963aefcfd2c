#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv {

// A small line chart written as SVG text: hours along the bottom, a linear or log scale up
// the side, one polyline (or staircase) per series, a grid, ticks and a legend. Enough for
// the balance report; no plotting library involved.
class SvgChart {
  public:
    struct Series {
        std::string name;
        std::string colour;                             // any SVG colour, e.g. "#1f77b4"
        std::vector<std::pair<double, double>> points;  // (x, y), x ascending
        bool dashed = false;
    };

    SvgChart(std::string title, std::string xLabel, std::string yLabel);
    // Powers of ten up the side; points at or below 0 are left out.
    void SetLogY(bool log) { logY_ = log; }
    // Each value holds until the next point: levels and kinds move in steps.
    void SetSteps(bool steps) { steps_ = steps; }
    void Add(Series s) { series_.push_back(std::move(s)); }

    std::string Svg() const;

  private:
    struct Range {
        double lo = 0.0, hi = 1.0;
    };
    Range XRange() const;
    Range YRange() const;
    static std::vector<double> LinearTicks(Range r, int wanted);

    std::string title_, xLabel_, yLabel_;
    bool logY_ = false;
    bool steps_ = false;
    std::vector<Series> series_;
};

}  // namespace qv
