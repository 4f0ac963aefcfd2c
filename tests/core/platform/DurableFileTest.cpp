/*
 * Checks writing and reading whole files against a real temporary directory. The write test puts
 * successive contents into one path and lists the directory afterwards, so stray files show up as
 * well as wrong bytes. The read test writes its own file first, then runs a table of paths and
 * size limits through the reader, comparing result, content and error text each time.
 */
#include "platform/DurableFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PlatformTestSupport.h"

namespace qv {
namespace {

using namespace platformtest;

// Iteration order is unspecified, so compare the whole list only when a single entry is expected.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

TEST(DurableFile, WriteFileReplacesWholeFilesAndFailsCleanly) {
    TempDir tmp;
    // With an empty path, the files below would land in the working directory.
    ASSERT_FALSE(tmp.path().empty());
    const fs::path file = tmp.path() / "data.bin";

    const std::vector<std::uint8_t> first = {1, 2, 3, 0, 255};
    ASSERT_TRUE(WriteFile(file.string(), first));
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after three bytes.
    EXPECT_EQ(ReadAll(file), std::string("\x01\x02\x03\x00\xff", 5));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // 0077 masks the group and other permission bits, so only the owner may have access.
    EXPECT_EQ(st.st_mode & 0077, 0u);

    ASSERT_TRUE(WriteFile(file.string(), std::string_view("second")));
    EXPECT_EQ(ReadAll(file), "second");
    ASSERT_TRUE(WriteFile(file.string(), std::string_view()));
    EXPECT_EQ(ReadAll(file), "");
    EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"data.bin"});  // no temp left

    // A directory in the way: the write fails, the directory stays, no temp is left.
    const fs::path dir = tmp.path() / "dir";
    fs::create_directory(dir);
    EXPECT_FALSE(WriteFile(dir.string(), std::string_view("x")));
    EXPECT_TRUE(fs::is_directory(dir));
    // data.bin and dir; a leftover temp would make three.
    EXPECT_EQ(Entries(tmp.path()).size(), 2u);

    EXPECT_FALSE(WriteFile((tmp.path() / "missing" / "f.bin").string(), std::string_view("x")));
    EXPECT_FALSE(fs::exists(tmp.path() / "missing"));
    EXPECT_FALSE(WriteFile("", std::string_view("x")));
}

TEST(DurableFile, ReadWholeFileTellsMissingFromUnreadable) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string file = (tmp.path() / "save").string();
    ASSERT_TRUE(WriteFile(file, std::string_view("twelve bytes")));
    fs::create_directory(tmp.path() / "folder");
    // The text is 12 bytes, so a limit of 12 passes and 11 fails. A path below a regular file
    // counts as Failed, not Missing.
    struct Case {
        const char* name;
        std::string path;
        off_t maxBytes;
        ReadResult result;
        const char* content;
        const char* why;
    } cases[] = {
        {"whole file", file, 64, ReadResult::Ok, "twelve bytes", ""},
        {"exactly the limit", file, 12, ReadResult::Ok, "twelve bytes", ""},
        {"over the limit", file, 11, ReadResult::Failed, "", "not a regular file of sensible size"},
        {"a folder", (tmp.path() / "folder").string(), 64, ReadResult::Failed, "",
         "not a regular file of sensible size"},
        {"absent", (tmp.path() / "absent").string(), 64, ReadResult::Missing, "", ""},
        {"below a file", file + "/x", 64, ReadResult::Failed, "", "unreadable: Not a directory"},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that cases expecting empty content prove the reader clears it.
        std::string out = "previous contents", why;
        EXPECT_EQ(ReadWholeFile(c.path, out, why, c.maxBytes), c.result) << c.name;
        EXPECT_EQ(out, c.content) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

}  // namespace
}  // namespace qv
