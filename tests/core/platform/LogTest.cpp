#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"

namespace qv {
namespace {

TEST(Log, LinesSinceAMarkCountEveryLineWrittenEvenOnesNoLongerKept) {
    Log log;
    log.SetEcho(false);
    log.Write("a");
    log.Write("b");
    const auto mark = log.Written();
    EXPECT_EQ(mark, 2u);
    EXPECT_TRUE(log.LinesSince(mark).empty());
    log.Write("c");
    EXPECT_EQ(log.LinesSince(mark), std::vector<std::string>{"c"});
    EXPECT_EQ(log.LinesSince(0), (std::vector<std::string>{"a", "b", "c"}));

    // Past the kept window the oldest lines are gone, but marks still point at the right line.
    for (int i = 0; i < 5000; ++i) log.Write("line " + std::to_string(i));
    const std::vector<std::string> kept = log.LinesSince(0);
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), 5003u);
    EXPECT_EQ(kept.back(), "line 4999");
    const auto late = log.Written() - 3;
    EXPECT_EQ(log.LinesSince(late),
              (std::vector<std::string>{"line 4997", "line 4998", "line 4999"}));

    // Clearing drops the kept lines, not the count.
    log.Clear();
    const auto afterClear = log.Written();
    EXPECT_EQ(afterClear, 5003u);
    EXPECT_TRUE(log.LinesSince(0).empty());
    log.Write("d");
    EXPECT_EQ(log.LinesSince(afterClear), std::vector<std::string>{"d"});
}

}  // namespace
}  // namespace qv
