/*
 * Checks how DbCommandLine turns a list of argument strings into settings: values that are given,
 * the defaults, and input it must refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DbCommandLine.h"

namespace qv::db {
namespace {

TEST(DbCommandLine, TakesThePoolSizesTheAnswerLimitAndExport) {
    DbCommandLine cli;
    ASSERT_TRUE(
        cli.Parse({"--db", "postgresql://u@h/db", "--threads", "8", "--io-threads", "2",
                   "--db-connections", "24", "--max-answer", "1048576", "--export", "tree.json"}))
        << cli.error;
    EXPECT_EQ(cli.server.threads, 8u);
    EXPECT_EQ(cli.server.ioThreads, 2u);
    EXPECT_EQ(cli.dbConnections, 24u);  // its own setting, whatever --threads is
    EXPECT_EQ(cli.server.maxAnswerBytes, 1048576u);
    EXPECT_EQ(cli.exportFile, "tree.json");

    DbCommandLine defaults;
    ASSERT_TRUE(defaults.Parse({}));
    EXPECT_EQ(defaults.dbConnections, 16u);
    EXPECT_EQ(defaults.server.maxAnswerBytes, 8u * 1024 * 1024);
    EXPECT_TRUE(defaults.exportFile.empty());

    // Each entry is a whole argument list that Parse must refuse: a count just outside its range
    // (0 and 65 for --io-threads), a negative or non-numeric count, an answer limit of only 100,
    // and an option whose value is missing.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--io-threads", "0"},
                                               {"--io-threads", "65"},
                                               {"--db-connections", "-1"},
                                               {"--db-connections", "many"},
                                               {"--max-answer", "100"},
                                               {"--export"}}) {
        // A new object for each list, so an error text left by an earlier refusal cannot satisfy
        // the check.
        DbCommandLine refused;
        EXPECT_FALSE(refused.Parse(bad)) << bad[0];
        EXPECT_FALSE(refused.error.empty());
    }
}

}  // namespace
}  // namespace qv::db
