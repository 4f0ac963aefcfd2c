#include "app/sim/SvgChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qv {
namespace {

// Money starts at 0 and a log scale has no place for it: the line breaks there instead of
// writing an infinite coordinate, and the scale runs over whole powers of ten.
TEST(SvgChart, LogScaleLeavesOutZeroAndSpansPowersOfTen) {
    SvgChart c("Money", "hours", "money");
    c.SetLogY(true);
    c.Add({"run", "#000", {{0.0, 0.0}, {1.0, 150.0}, {2.0, 0.0}, {3.0, 42000.0}}, false});
    const std::string svg = c.Svg();
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_NE(svg.find(">100<"), std::string::npos);
    EXPECT_NE(svg.find(">1e5<"), std::string::npos);
    // Two pieces of line: two moves in the path.
    const auto path = svg.find("<path d=\"");
    ASSERT_NE(path, std::string::npos);
    const std::string d = svg.substr(path, svg.find('"', path + 9) - path);
    EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 2);
}

}  // namespace
}  // namespace qv
