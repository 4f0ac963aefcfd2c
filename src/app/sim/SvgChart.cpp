/*
 * Turns the added series into one SVG document, built as text at a fixed size. Svg first asks
 * XRange and YRange for the extent of the points, then maps values to pixels, spaces the grid with
 * LinearTicks or by powers of ten, and draws grid, labels, frame, series and legend in that order,
 * later elements covering earlier ones. On a log scale YRange returns exponents, not values, so
 * each y goes through log10 before it is mapped.
 */
#include "app/sim/SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace qv {

namespace {

constexpr double kWidth = 900.0, kHeight = 480.0;
constexpr double kLeft = 90.0, kRight = 30.0, kTop = 56.0, kBottom = 64.0;

// Works character by character, so the ampersand of an entity it has just written is not escaped
// again.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A tick label: whole numbers plain, small steps with their decimals.
std::string TickText(double v) {
    char buf[32];
    // The tolerance absorbs the error of repeated adding in LinearTicks. Whole numbers avoid %g,
    // which would print 2000000 as 2e+06.
    if (std::fabs(v - std::round(v)) < 1e-9)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Exponents 0 to 3 read 1, 10, 100 and 1000; 4 becomes 1e4.
std::string PowerText(int e) {
    if (e >= 0 && e <= 3) return TickText(std::pow(10.0, e));
    return "1e" + std::to_string(e);
}

}  // namespace

SvgChart::SvgChart(std::string title, std::string xLabel, std::string yLabel)
    : title_(std::move(title)), xLabel_(std::move(xLabel)), yLabel_(std::move(yLabel)) {}

// The axis starts at 0 whatever the smallest x. With no x above 0 it runs to 1, so Svg doesn't
// divide by a zero width.
SvgChart::Range SvgChart::XRange() const {
    Range r{0.0, 0.0};
    for (const Series& s : series_)
        for (const auto& [x, y] : s.points) r.hi = std::max(r.hi, x);
    if (r.hi <= r.lo) r.hi = r.lo + 1.0;
    return r;
}

// The first usable point replaces the default 0 to 1, which serves only when there is none. On a
// log scale the ends move out to whole decades: 50 to 30000 has exponents 1.7 to 4.5 and gives 1
// to 5.
SvgChart::Range SvgChart::YRange() const {
    bool any = false;
    Range r{0.0, 1.0};
    for (const Series& s : series_)
        for (const auto& [x, y] : s.points) {
            if (logY_ && y <= 0.0) continue;
            const double v = logY_ ? std::log10(y) : y;
            if (!any) r = {v, v};
            r.lo = std::min(r.lo, v);
            r.hi = std::max(r.hi, v);
            any = true;
        }
    if (logY_) {
        r.lo = std::floor(r.lo);
        r.hi = std::max(std::ceil(r.hi), r.lo + 1.0);
    } else {
        r.lo = std::min(r.lo, 0.0);
        if (r.hi <= r.lo) r.hi = r.lo + 1.0;
        r.hi += (r.hi - r.lo) * 0.05;  // the top line clear of the frame
    }
    return r;
}

// Picks the smallest step of 1, 2, 2.5, 5 or 10 times a power of ten that is at least raw. For 0
// to 210 and 8 wanted, raw is 26.25 and mag 10; 25 is too small, so the step is 50 and the ticks
// run 0, 50, 100, 150, 200. The range must have hi above lo, as both range methods ensure.
std::vector<double> SvgChart::LinearTicks(Range r, int wanted) {
    const double raw = (r.hi - r.lo) / std::max(wanted, 1);
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * mag >= raw) {
            step = m * mag;
            break;
        }
    std::vector<double> ticks;
    // The small margin keeps a last tick that rounding pushed just past hi, and a tick within
    // rounding of 0 is stored as exactly 0.
    for (double v = std::ceil(r.lo / step) * step; v <= r.hi + step * 1e-9; v += step)
        ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return ticks;
}

std::string SvgChart::Svg() const {
    const Range xr = XRange(), yr = YRange();
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    auto px = [&](double x) { return kLeft + (x - xr.lo) / (xr.hi - xr.lo) * plotW; };
    // SVG counts y downwards, so the value is subtracted from the bottom edge; on a log scale v is
    // already an exponent.
    auto py = [&](double v) { return kTop + plotH - (v - yr.lo) / (yr.hi - yr.lo) * plotH; };

    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << " " << kHeight
      << "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"13\">\n";
    o << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    o << "<text x=\"" << kWidth / 2 << "\" y=\"26\" text-anchor=\"middle\" font-size=\"17\" "
      << "font-weight=\"bold\">" << Escape(title_) << "</text>\n";

    // Grid and ticks.
    o << "<g stroke=\"#e3e3e3\" stroke-width=\"1\">\n";
    // Labels wait in their own stream because the grid's group sets a grey stroke that would
    // outline the text.
    std::ostringstream labels;
    for (double x : LinearTicks(xr, 10)) {
        o << "<line x1=\"" << Num(px(x)) << "\" y1=\"" << kTop << "\" x2=\"" << Num(px(x))
          << "\" y2=\"" << kTop + plotH << "\"/>\n";
        labels << "<text x=\"" << Num(px(x)) << "\" y=\"" << kTop + plotH + 18
               << "\" text-anchor=\"middle\">" << TickText(x) << "</text>\n";
    }
    if (logY_) {
        const int lo = static_cast<int>(yr.lo), hi = static_cast<int>(yr.hi);
        // Rounds the division up, so there are at most 11 lines: 25 decades give (25 + 9) / 10 =
        // 3, a line every third power.
        const int every = std::max(1, (hi - lo + 9) / 10);
        for (int e = lo; e <= hi; e += every) {
            o << "<line x1=\"" << kLeft << "\" y1=\"" << Num(py(e)) << "\" x2=\"" << kLeft + plotW
              << "\" y2=\"" << Num(py(e)) << "\"/>\n";
            labels << "<text x=\"" << kLeft - 8 << "\" y=\"" << Num(py(e) + 4)
                   << "\" text-anchor=\"end\">" << PowerText(e) << "</text>\n";
        }
    } else {
        for (double v : LinearTicks(yr, 8)) {
            o << "<line x1=\"" << kLeft << "\" y1=\"" << Num(py(v)) << "\" x2=\"" << kLeft + plotW
              << "\" y2=\"" << Num(py(v)) << "\"/>\n";
            labels << "<text x=\"" << kLeft - 8 << "\" y=\"" << Num(py(v) + 4)
                   << "\" text-anchor=\"end\">" << TickText(v) << "</text>\n";
        }
    }
    o << "</g>\n<g fill=\"#333333\">\n" << labels.str() << "</g>\n";
    o << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << plotW << "\" height=\""
      << plotH << "\" fill=\"none\" stroke=\"#666666\"/>\n";
    o << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 18
      << "\" text-anchor=\"middle\">" << Escape(xLabel_) << "</text>\n";
    o << "<text transform=\"translate(20," << kTop + plotH / 2
      << ") rotate(-90)\" text-anchor=\"middle\">" << Escape(yLabel_) << "</text>\n";

    // The series.
    for (const Series& s : series_) {
        std::ostringstream path;
        bool started = false;
        double lastY = 0.0;
        for (const auto& [x, y] : s.points) {
            if (logY_ && y <= 0.0) {
                started = false;  // a gap where the value is 0
                continue;
            }
            const double v = py(logY_ ? std::log10(y) : y);
            if (!started) {
                path << " M" << Num(px(x)) << "," << Num(v);
                started = true;
            } else {
                // A staircase runs level at the old height to the new x, then rises or falls
                // there; lastY is already in pixels.
                if (steps_) path << " L" << Num(px(x)) << "," << Num(lastY);
                path << " L" << Num(px(x)) << "," << Num(v);
            }
            lastY = v;
        }
        o << "<path d=\"" << path.str() << "\" fill=\"none\" stroke=\"" << s.colour
          << "\" stroke-width=\"2\" stroke-linejoin=\"round\""
          << (s.dashed ? " stroke-dasharray=\"6 4\"" : "") << "/>\n";
    }

    // The legend, top left inside the plot.
    double ly = kTop + 18;
    for (const Series& s : series_) {
        o << "<line x1=\"" << kLeft + 14 << "\" y1=\"" << ly - 4 << "\" x2=\"" << kLeft + 44
          << "\" y2=\"" << ly - 4 << "\" stroke=\"" << s.colour << "\" stroke-width=\"3\""
          << (s.dashed ? " stroke-dasharray=\"6 4\"" : "") << "/>\n";
        o << "<text x=\"" << kLeft + 52 << "\" y=\"" << ly << "\">" << Escape(s.name)
          << "</text>\n";
        ly += 20;
    }
    o << "</svg>\n";
    return o.str();
}

}  // namespace qv
