/*
 * Checks that the fake share sheet records each attempt, refused ones included, and refuses when
 * the file is missing or the sheet is unavailable.
 */
#include "platform/headless/FakeShareSheet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qv {
namespace {

TEST(FakeShareSheetTest, SharesOnlyFilesThatExist) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("qv-share-test-" + std::to_string(static_cast<long long>(::getpid())) + ".png");
    // The temporary stream closes at the semicolon, so the file is complete before Share looks for
    // it.
    std::ofstream(file) << "png";

    FakeShareSheet sheet;
    EXPECT_TRUE(sheet.Share(file.string(), "Quorvane", "Quorvane https://store/link"));
    EXPECT_FALSE(sheet.Share("/nonexistent/dir/shot.png", "Quorvane", "text"));
    sheet.available = false;
    EXPECT_FALSE(sheet.Share(file.string(), "Quorvane", "text"));
    // Removed before the ASSERT, which could return early and leave the file behind.
    std::filesystem::remove(file);

    ASSERT_EQ(sheet.calls.size(), 3u);
    EXPECT_EQ(sheet.calls[0].filePath, file.string());
    EXPECT_EQ(sheet.calls[0].subject, "Quorvane");
    EXPECT_EQ(sheet.calls[0].text, "Quorvane https://store/link");
    EXPECT_TRUE(sheet.calls[0].fileExisted);
    EXPECT_FALSE(sheet.calls[1].fileExisted);
}

}  // namespace
}  // namespace qv
