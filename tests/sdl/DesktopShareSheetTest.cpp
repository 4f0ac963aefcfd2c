/*
 * Checks where a shared picture is copied and what the player is told about it. The first test
 * runs a table of cases, each building a throwaway home folder, pointing the environment at it,
 * sharing a small file and comparing the folder the copy landed in. The environment belongs to the
 * whole process, so each case puts back what it changed before the next begins. The second test
 * names the folder directly and looks at the copy itself: its bytes, its extension and that a
 * later share leaves it alone.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/sdl/DesktopShareSheet.h"

namespace qv {
namespace {

using namespace sdltest;

// Changes environment variables and undoes the changes when it goes out of scope, which also
// happens when a failed ASSERT returns early from the test. A variable that was unset before is
// unset again, not left as an empty string.
struct ScopedEnv {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void Set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied into a string before the change below, since setenv or unsetenv
        // may invalidate the pointer getenv returned.
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        // Newest first, so a name set twice ends with the value it had before the first Set.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
};

// The share folder is the player's pictures folder (as the environment or user-dirs.dirs
// names it) plus Quorvane, made when missing; the hidden data folder only when that fails.
TEST(DesktopShareSheet, SavesIntoThePicturesFolderMakingItWhenMissing) {
    struct Case {
        const char* name;
        std::string userDirs;       // contents of user-dirs.dirs, none when empty
        std::string picturesEnv;    // XDG_PICTURES_DIR, relative to the home; unset when empty
        std::string blockWithFile;  // a file where this folder (under the home) would go
        std::string expected;       // the folder the copy lands in, under the home
        bool fallback;
    } cases[] = {
        {"no Pictures yet", "", "", "", "Pictures/Quorvane", false},
        {"user-dirs names one",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "", "", "Bilder/Quorvane", false},
        {"user-dirs says none", "XDG_PICTURES_DIR=\"$HOME/\"\n", "", "", "Pictures/Quorvane",
         false},
        {"the environment names one", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Fotos", "",
         "Fotos/Quorvane", false},
        {"it cannot be made", "", "", "Pictures", "data/quorvane/shared", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home("share-home");
        ScopedEnv env;
        env.Set("HOME", home.path.string());
        // With this unset, the config folder defaults to .config under HOME, which is where
        // user-dirs.dirs is written below.
        env.Set("XDG_CONFIG_HOME", std::nullopt);
        env.Set("XDG_DATA_HOME", (home.path / "data").string());
        env.Set("XDG_PICTURES_DIR", c.picturesEnv.empty()
                                        ? std::nullopt
                                        : std::optional((home.path / c.picturesEnv).string()));
        if (!c.userDirs.empty()) {
            std::filesystem::create_directories(home.path / ".config");
            std::ofstream(home.path / ".config" / "user-dirs.dirs") << c.userDirs;
        }
        // A plain file named Pictures stops Pictures/Quorvane from being created, so the copy must
        // land under XDG_DATA_HOME, in data/quorvane/shared.
        if (!c.blockWithFile.empty()) std::ofstream(home.path / c.blockWithFile) << "x";
        const std::string source = (home.path / "shot.png").string();
        { std::ofstream(source, std::ios::binary) << "PNGDATA"; }

        DesktopShareSheet sheet;
        std::string told;
        sheet.tell = [&](const std::string& m) { told = m; };
        ASSERT_TRUE(sheet.Share(source, "Quorvane", ""));
        const std::filesystem::path saved(sheet.lastSaved);
        EXPECT_EQ(saved.parent_path(), home.path / c.expected);
        EXPECT_TRUE(std::filesystem::is_regular_file(saved));
        EXPECT_NE(told.find(sheet.lastSaved), std::string::npos) << told;
        // Compares two booleans: the notice must appear in the fallback case and be absent from
        // the others.
        EXPECT_EQ(told.find("Could not make") != std::string::npos, c.fallback) << told;
    }
}

TEST(DesktopShareSheet, SavesACopyAndTellsWhere) {
    TempDir dir("share");
    DesktopShareSheet sheet;
    sheet.folder = (dir.path / "out").string();
    std::string told;
    sheet.tell = [&](const std::string& m) { told = m; };
    const std::string source = (dir.path / "shared img.png").string();
    EXPECT_FALSE(sheet.Share(source, "Quorvane", "Play it"));  // not written yet
    { std::ofstream(source, std::ios::binary) << "PNGDATA"; }
    ASSERT_TRUE(sheet.Share(source, "Quorvane", "Play it"));
    ASSERT_TRUE(std::filesystem::exists(sheet.lastSaved));
    EXPECT_EQ(std::filesystem::path(sheet.lastSaved).extension(), ".png");
    std::ifstream in(sheet.lastSaved, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "PNGDATA");
    EXPECT_NE(told.find(sheet.lastSaved), std::string::npos);
    // A second share keeps the first copy.
    ASSERT_TRUE(sheet.Share(source, "Quorvane", ""));
    // One file for each successful share: overwriting would leave 1, and a leftover from the
    // failed first attempt would make 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sheet.folder), {}), 2);
}

}  // namespace
}  // namespace qv
