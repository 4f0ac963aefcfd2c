/*
 * Exercises the clock, the language and the cache folder of a Device, each on devices made for the
 * test. The clock runs on game time or follows the system until one is set. Language and default
 * folder come from environment variables, which belong to the whole process, so those tests hold
 * an EnvGuard for as long as they change them. The folder tests work inside a TempDir and look at
 * real permissions, links and owners on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/PlatformTestSupport.h"

namespace qv {
namespace {

using namespace platformtest;

// Sets or unsets environment variables for one test and puts them back afterwards.
class EnvGuard {
  public:
    // Reads the current values at once, so the guard must exist before the test's first Set.
    explicit EnvGuard(std::vector<std::string> names) : names_(std::move(names)) {
        for (const std::string& n : names_) {
            const char* v = std::getenv(n.c_str());
            // An unset variable is kept as nullopt and not as "", because the two are restored
            // differently.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvGuard() {
        // saved_ runs parallel to names_, one entry for each name in the same order.
        for (std::size_t i = 0; i < names_.size(); ++i) Set(names_[i], saved_[i]);
    }
    // Gives a variable a value, replacing the old one, or removes it when given nullopt. Static,
    // so tests can call it directly, but only names handed to a guard are put back.
    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

  private:
    std::vector<std::string> names_;
    std::vector<std::optional<std::string>> saved_;
};

// --- Device clock ---

TEST(DeviceTest, GameClockStartsFixedAndMovesOnlyWithGameTime) {
    Device device;
    EXPECT_EQ(device.Now(), Device::kGameClockStart);
    device.Advance(90.5);
    // The start is noon on 1 January 2026, and 90.5 s later is 12:01:30.5.
    EXPECT_EQ(Iso(device.Now()), "2026-01-01T12:01:30.500");
    // Neither a negative step nor NaN moves the clock, so game time cannot run backwards.
    device.Advance(-30);
    device.Advance(NAN);
    EXPECT_EQ(Iso(device.Now()), "2026-01-01T12:01:30.500");

    ASSERT_TRUE(device.SetClock(At("2026-02-28T23:59:30")));
    // 45 s from 23:59:30 passes midnight by 15 s, and 2026 has no 29 February, so the day becomes
    // 1 March.
    device.Advance(45);
    EXPECT_EQ(Iso(device.Now()), "2026-03-01T00:00:15.000");

    // 30 February does not exist: the call returns false and the clock keeps its time.
    EXPECT_FALSE(device.SetClock(DateTime{2026, 2, 30, 0, 0, 0, 0.0}));
    EXPECT_EQ(Iso(device.Now()), "2026-03-01T00:00:15.000");
}

TEST(DeviceTest, SystemClockIsUsedUntilAClockIsSet) {
    Device device(Device::ClockMode::System);
    EXPECT_FALSE(device.ClockSet());
    device.Advance(86400 * 10);  // ignored: the system clock is not ours to move
    // The two clocks are read one after the other, hence the tolerance. Had the ten days been
    // added, the difference would be 864000 s.
    EXPECT_LT(std::fabs(device.Now().SecondsSince(DateTime::Now())), 2.0);

    // Setting a clock ends the use of the system's, and from here Advance moves it as in game
    // mode.
    ASSERT_TRUE(device.SetClock(At("2026-12-23T10:00:00")));
    device.Advance(1.25);
    EXPECT_EQ(Iso(device.Now()), "2026-12-23T10:00:01.250");
}

// --- Device language ---

TEST(DeviceTest, LocalesMapToLanguageNames) {
    struct Case {
        const char* locale;
        const char* name;
    };
    // Only the language decides for most entries, in either case of letters and without the
    // character set after the dot. Chinese also looks at the region or script: CN, SG and Hans
    // give Simplified, TW, HK and Hant give Traditional, and a bare "zh" stays "Chinese". The
    // codes iw and in are older forms of he and id. An empty language part, as in "_US", gives
    // "Unknown".
    const Case cases[] = {
        {"en_US.UTF-8", "English"},
        {"en", "English"},
        {"pt_BR", "Portuguese"},
        {"de_DE.UTF-8@euro", "German"},
        {"tr_TR.UTF-8", "Turkish"},
        {"HU_hu", "Hungarian"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh-Hans", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh-Hant-HK", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"sr_RS@latin", "SerboCroatian"},
        {"hr_HR", "SerboCroatian"},
        {"nb_NO", "Norwegian"},
        {"nn_NO", "Norwegian"},
        {"iw_IL", "Hebrew"},
        {"he_IL", "Hebrew"},
        {"in_ID", "Indonesian"},
        {"fo_FO", "Faroese"},
        {"eu_ES", "Basque"},
        {"C", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"fa_IR", "Unknown"},
        {"xx_YY", "Unknown"},
        {"_US", "Unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.name) << c.locale;
}

TEST(DeviceTest, LanguageNamesAreTheFortyThreeDistinctNames) {
    const auto& names = Device::LanguageNames();
    std::vector<std::string_view> sorted(names.begin(), names.end());
    // adjacent_find compares only neighbours, so equal names have to be brought together first.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(names.size(), 43u);
    EXPECT_EQ(names.back(), "Unknown");

    Device device;
    EXPECT_EQ(device.Language(), "Unknown");
    device.SetLanguage("Turkish");
    EXPECT_EQ(device.Language(), "Turkish");
    device.SetLanguage("Klingon");
    // An unlisted name resets the language to "Unknown" instead of leaving "Turkish" in place.
    EXPECT_EQ(device.Language(), "Unknown");
    device.SetLanguage("turkish");  // names are exact
    EXPECT_EQ(device.Language(), "Unknown");
}

TEST(DeviceTest, DetectLanguageReadsLcAllThenLcMessagesThenLang) {
    EnvGuard guard({"LC_ALL", "LC_MESSAGES", "LANG"});
    Device device;

    // Empty counts as not set, so the search goes on to LC_MESSAGES.
    EnvGuard::Set("LC_ALL", "");
    EnvGuard::Set("LC_MESSAGES", "de_DE.UTF-8");
    EnvGuard::Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(device.DetectLanguage(), "German");

    EnvGuard::Set("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(device.DetectLanguage(), "Japanese");
    // Detection also stores its result, so Language gives the same answer afterwards.
    EXPECT_EQ(device.Language(), "Japanese");

    // With both stronger variables gone, the LANG value set at the top finally decides.
    EnvGuard::Set("LC_ALL", std::nullopt);
    EnvGuard::Set("LC_MESSAGES", std::nullopt);
    EXPECT_EQ(device.DetectLanguage(), "French");

    EnvGuard::Set("LANG", std::nullopt);
    EXPECT_EQ(device.DetectLanguage(), "Unknown");
}

// --- Device cache folder and files ---

TEST(DeviceTest, DefaultCacheFolderIsPerUser) {
    EnvGuard guard({"XDG_CACHE_HOME", "HOME"});
    EnvGuard::Set("XDG_CACHE_HOME", "/somewhere/cache");
    EXPECT_EQ(Device().CacheFolder(), "/somewhere/cache/quorvane");

    EnvGuard::Set("XDG_CACHE_HOME", "relative/cache");  // not absolute: ignored
    EnvGuard::Set("HOME", "/home/player");
    EXPECT_EQ(Device().CacheFolder(), "/home/player/.cache/quorvane");

    EnvGuard::Set("XDG_CACHE_HOME", std::nullopt);
    EnvGuard::Set("HOME", std::nullopt);
    // The last resort lies in a folder shared by all users, so the user id in the name keeps their
    // caches apart.
    EXPECT_EQ(Device().CacheFolder(), "/tmp/quorvane-cache-" + std::to_string(geteuid()));
}

TEST(DeviceTest, CacheFileCreatesAPrivateFolderOnDemand) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    Device device;
    // None of the three levels exists yet, so the whole chain has to be created.
    const fs::path folder = tmp.path() / "a" / "b" / "quorvane";
    device.SetCacheFolder(folder.string());
    // Setting the path touches nothing on disk; the folder appears with the first CacheFile call.
    EXPECT_FALSE(fs::exists(folder));

    const std::optional<std::string> file = device.CacheFile("shared img.png");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, (folder / "shared img.png").string());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((tmp.path() / "a").c_str(), &st), 0);
    // A parent made on the way must give group and others no rights either; the owner's bits are
    // not checked here.
    EXPECT_EQ(st.st_mode & 0077, 0u);

    // A name must be a single plain file name. Anything empty, with a slash or meaning a folder
    // itself could lead outside the cache, so it yields no path.
    for (const char* name : {"", ".", "..", "../escape.png", "a/b.png", "/etc/passwd"})
        EXPECT_FALSE(device.CacheFile(name).has_value()) << name;
}

TEST(DeviceTest, CacheFolderRefusesSymlinksAndTightensOpenFolders) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    Device device;

    // Someone else's link planted at our path must not redirect our files.
    const fs::path target = tmp.path() / "elsewhere";
    fs::create_directory(target);
    const fs::path link = tmp.path() / "linked";
    fs::create_directory_symlink(target, link);
    device.SetCacheFolder(link.string());
    // The link leads to a real directory, so a check that follows links would accept it.
    EXPECT_FALSE(device.EnsureCacheFolder());
    EXPECT_FALSE(device.CacheFile("x.png").has_value());

    const fs::path plain = tmp.path() / "plainfile";
    std::ofstream(plain) << "x";
    device.SetCacheFolder(plain.string());
    EXPECT_FALSE(device.EnsureCacheFolder());

    // A folder of ours that others could write to is made private again.
    const fs::path open = tmp.path() / "open";
    fs::create_directory(open);
    // A separate chmod, because the process's umask may take bits away from a folder when it is
    // created.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    device.SetCacheFolder(open.string());
    EXPECT_TRUE(device.EnsureCacheFolder());
    struct stat st {};
    ASSERT_EQ(stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(DeviceTest, CacheFolderOwnedBySomeoneElseIsRefused) {
    // Giving a folder to another user takes root rights, so for anyone else the test is skipped
    // and not failed.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a folder owned by another user";
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const fs::path foreign = tmp.path() / "foreign";
    fs::create_directory(foreign);
    // The test runs as user 0 here, so any other id makes the folder foreign.
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    Device device;
    device.SetCacheFolder(foreign.string());
    EXPECT_FALSE(device.EnsureCacheFolder());
}

}  // namespace
}  // namespace qv
