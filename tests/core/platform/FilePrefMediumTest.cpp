/*
 * Drives file-backed preference storage through real files in a temporary folder: a main copy at
 * the given path, a backup beside it, and damaged copies moved aside. Within each test the steps
 * build on one another, because every save or move works on the files the step before it left.
 * Results are judged by the returned value, by the text read back and by which files exist
 * afterwards.
 */
#include "platform/FilePrefMedium.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PlatformTestSupport.h"

namespace qv {
namespace {

using namespace platformtest;
using Copy = PrefMedium::Copy;

// The order of a directory_iterator is unspecified, so the names are sorted to let the tests
// compare the whole folder with a fixed list.
std::vector<std::string> Files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FilePrefMedium, ReplaceKeepsTheOldMainAsBackupOnlyWhenAsked) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string path = (tmp.path() / "prefs").string();
    FilePrefMedium medium(path);
    EXPECT_EQ(medium.Name(Copy::Main), path);
    EXPECT_EQ(medium.Name(Copy::Backup), path + ".bak");

    std::string out, why, note;
    EXPECT_EQ(medium.ReadCopy(Copy::Main, out, why), PrefMedium::Read::Missing);
    // The first save has no main copy to keep: that is no problem worth a note.
    EXPECT_EQ(medium.Replace("one", true, why, note), PrefMedium::Replaced::Done) << why;
    EXPECT_EQ(note, "");
    EXPECT_EQ(Files(tmp.path()), std::vector<std::string>{"prefs"});
    // The main copy goes from "one" to "two" here, and "one" becomes the backup. The next save
    // asks for no backup, so "two" ends up in neither file.
    EXPECT_EQ(medium.Replace("two", true, why, note), PrefMedium::Replaced::Done) << why;
    EXPECT_EQ(medium.Replace("three", false, why, note), PrefMedium::Replaced::Done) << why;
    EXPECT_EQ(note, "");

    EXPECT_EQ(Files(tmp.path()), (std::vector<std::string>{"prefs", "prefs.bak"}));  // no .tmp
    ASSERT_EQ(medium.ReadCopy(Copy::Main, out, why), PrefMedium::Read::Ok) << why;
    EXPECT_EQ(out, "three");
    ASSERT_EQ(medium.ReadCopy(Copy::Backup, out, why), PrefMedium::Read::Ok) << why;
    EXPECT_EQ(out, "one") << "a replacement without a backup leaves the backup as it was";

    FilePrefMedium nowhere((tmp.path() / "no such folder" / "prefs").string());
    // Emptied first, so that the message found below can only come from this call.
    why.clear();
    EXPECT_EQ(nowhere.Replace("x", true, why, note), PrefMedium::Replaced::Failed);
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(tmp.path() / "no such folder"));
}

TEST(FilePrefMedium, AKeptCopyIsNeverReplacedByALaterOne) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string path = (tmp.path() / "prefs").string();
    FilePrefMedium medium(path);
    std::vector<std::string> kept;
    for (int n = 0; n < 3; ++n) {
        std::string why, note, keptAs;
        // KeepAside moves the main copy away, as the last check of this test shows, so each round
        // has to write a new one first.
        ASSERT_EQ(medium.Replace("damaged " + std::to_string(n) + "\n", false, why, note),
                  PrefMedium::Replaced::Done);
        // Within one second the suffixes would be the same: each copy gets its own name.
        ASSERT_TRUE(medium.KeepAside(Copy::Main, ".unreadable-1", keptAs, why)) << why;
        kept.push_back(keptAs);
    }
    // The first copy gets the plain suffix; later ones count on from 2.
    EXPECT_EQ(kept, (std::vector<std::string>{path + ".unreadable-1", path + ".unreadable-1-2",
                                              path + ".unreadable-1-3"}));
    for (int n = 0; n < 3; ++n) EXPECT_EQ(ReadAll(kept[n]), "damaged " + std::to_string(n) + "\n");
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace qv
