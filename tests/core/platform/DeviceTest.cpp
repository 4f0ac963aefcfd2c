#include <gtest/gtest.h>
#include <png.h>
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
#include "platform/PngWriter.h"
#include "platform/RgbImage.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

DateTime At(const char* iso) {
    std::optional<DateTime> t = DateTime::Parse(iso);
    EXPECT_TRUE(t.has_value()) << iso;
    return t.value_or(DateTime{});
}

std::string Iso(const DateTime& t) {
    return t.Format("yyyy-MM-ddTHH:mm:ss.fff");
}

// A fresh private folder per test, removed afterwards.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "qv-platform-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// Sets or unsets environment variables for one test and puts them back afterwards.
class EnvGuard {
  public:
    explicit EnvGuard(std::vector<std::string> names) : names_(std::move(names)) {
        for (const std::string& n : names_) {
            const char* v = std::getenv(n.c_str());
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvGuard() {
        for (std::size_t i = 0; i < names_.size(); ++i) Set(names_[i], saved_[i]);
    }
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

// --- DateTime ---

TEST(DateTimeTest, AddSecondsRollsOverMonthsYearsAndLeapDays) {
    struct Case {
        const char* start;
        double seconds;
        const char* expected;
    };
    const Case cases[] = {
        {"2026-01-31T23:59:59", 1, "2026-02-01T00:00:00.000"},
        {"2026-04-30T12:00:00", 86400, "2026-05-01T12:00:00.000"},
        {"2024-02-28T12:00:00", 86400, "2024-02-29T12:00:00.000"},
        {"2023-02-28T12:00:00", 86400, "2023-03-01T12:00:00.000"},
        {"2100-02-28T00:00:00", 86400, "2100-03-01T00:00:00.000"},  // century, not leap
        {"2000-02-28T00:00:00", 86400, "2000-02-29T00:00:00.000"},  // 400th year, leap
        {"2026-12-31T23:59:59.5", 0.5, "2027-01-01T00:00:00.000"},  // fraction carries
        {"2026-12-31T23:59:59.75", 0.5, "2027-01-01T00:00:00.250"},
        {"2027-01-01T00:00:00", -1, "2026-12-31T23:59:59.000"},
        {"2024-03-01T00:00:00", -86400, "2024-02-29T00:00:00.000"},
        {"2026-03-01T00:00:00.25", -0.5, "2026-02-28T23:59:59.750"},
        {"2026-12-23T10:00:00", 365.0 * 86400, "2027-12-23T10:00:00.000"},
        {"2024-01-01T00:00:00", 366.0 * 86400, "2025-01-01T00:00:00.000"},
        {"2026-06-15T08:30:00", 1e20, "9999-12-31T23:59:59.000"},   // clamped
        {"2026-06-15T08:30:00", -1e20, "0001-01-01T00:00:00.000"},  // clamped
        {"9999-12-31T23:59:00", 120, "9999-12-31T23:59:59.000"},
        {"2026-06-15T08:30:00", NAN, "2026-06-15T08:30:00.000"},
        {"2026-06-15T08:30:00", INFINITY, "2026-06-15T08:30:00.000"},
    };
    for (const Case& c : cases) {
        DateTime t = At(c.start);
        t.AddSeconds(c.seconds);
        EXPECT_EQ(Iso(t), c.expected) << c.start << " + " << c.seconds;
        EXPECT_TRUE(t.IsValid()) << c.start << " + " << c.seconds;
    }
}

TEST(DateTimeTest, ManyFrameStepsDoNotDrift) {
    DateTime t = At("2026-12-31T23:30:00");
    const DateTime start = t;
    for (int i = 0; i < 60 * 3600; ++i) t.AddSeconds(1.0 / 60.0);  // an hour of frames
    EXPECT_NEAR(t.SecondsSince(start), 3600.0, 1e-6);
    EXPECT_EQ(t.Format("yyyy-MM-dd HH:mm"), "2027-01-01 00:30");
}

TEST(DateTimeTest, SecondsSinceCountsCalendarDays) {
    EXPECT_DOUBLE_EQ(At("2024-03-01T00:00:00").SecondsSince(At("2024-02-28T00:00:00")),
                     2 * 86400.0);
    EXPECT_DOUBLE_EQ(At("2023-03-01T00:00:00").SecondsSince(At("2023-02-28T00:00:00")), 86400.0);
    EXPECT_DOUBLE_EQ(At("2026-01-01T00:00:00").SecondsSince(At("2026-01-01T00:00:01.5")), -1.5);
}

TEST(DateTimeTest, FormatPatterns) {
    const DateTime t{2026, 3, 7, 9, 5, 3, 0.25};
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"dd", "07"},
        {"MM", "03"},
        {"yyyy", "2026"},
        {"HH", "09"},
        {"mm", "05"},
        {"ss", "03"},
        {"dd/MM/yyyy HH:mm:ss", "07/03/2026 09:05:03"},
        {"d.M.yy H:m:s", "7.3.26 9:5:3"},
        {"yyyy-MM-ddTHH:mm:ss.fff", "2026-03-07T09:05:03.250"},
        {"'day' d 'of' M", "day 7 of 3"},
        {"HH\\h mm", "09h 05"},
        {"'unclosed d", "unclosed d"},
        {"", ""},
        {"[HH]", "[09]"},
    };
    for (const Case& c : cases) EXPECT_EQ(t.Format(c.pattern), c.expected) << c.pattern;

    EXPECT_EQ(t.ToText(), "03/07/2026 09:05:03");
    EXPECT_EQ((DateTime{33, 12, 31, 23, 59, 59, 0.0}).Format("yyyy"), "0033");
    EXPECT_EQ((DateTime{2026, 1, 1, 0, 0, 0, 0.123}).Format("fff"), "123");
    EXPECT_EQ((DateTime{2026, 1, 1, 0, 0, 0, 0.9999999}).Format("ff"), "99");
}

TEST(DateTimeTest, ParseReadsIsoAndRejectsEverythingElse) {
    const DateTime t = At("2026-12-23T10:00:00");
    EXPECT_EQ(t, (DateTime{2026, 12, 23, 10, 0, 0, 0.0}));
    EXPECT_EQ(At("2024-02-29T23:59:59.5"), (DateTime{2024, 2, 29, 23, 59, 59, 0.5}));

    const char* bad[] = {
        "",
        "2026-12-23",
        "2026-12-23 10:00:00",
        "2026-12-23t10:00:00",
        "2026-12-23T10:00",
        "2026-13-01T00:00:00",
        "2026-00-10T00:00:00",
        "2026-02-29T00:00:00",
        "2026-04-31T00:00:00",
        "2026-12-00T00:00:00",
        "2026-12-23T24:00:00",
        "2026-12-23T10:60:00",
        "2026-12-23T10:00:60",
        "2026-12-23T10:00:00Z",
        "2026-12-23T10:00:00+01:00",
        "2026-12-23T10:00:00.",
        "2026-12-23T10:00:00 ",
        " 2026-12-23T10:00:00",
        "26-12-23T10:00:00",
        "2026-1-23T10:00:00",
        "0000-01-01T00:00:00",
        "+026-12-23T10:00:00",
        "2026-12-23T10:00:0x",
        "2026/12/23T10:00:00",
    };
    for (const char* text : bad)
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
}

TEST(DateTimeTest, NowFollowsTheSystemLocalClock) {
    const std::time_t before = std::time(nullptr);
    const DateTime now = DateTime::Now();
    std::tm tm{};
    ASSERT_NE(localtime_r(&before, &tm), nullptr);
    const DateTime expected{tm.tm_year + 1900, tm.tm_mon + 1,           tm.tm_mday, tm.tm_hour,
                            tm.tm_min,         std::min(tm.tm_sec, 59), 0.0};
    EXPECT_TRUE(now.IsValid());
    const double diff = now.SecondsSince(expected);
    EXPECT_GE(diff, 0.0);
    EXPECT_LT(diff, 5.0);
}

// --- Device clock ---

TEST(DeviceTest, GameClockStartsFixedAndMovesOnlyWithGameTime) {
    Device device;
    EXPECT_EQ(device.Now(), Device::kGameClockStart);
    device.Advance(90.5);
    EXPECT_EQ(Iso(device.Now()), "2026-01-01T12:01:30.500");
    device.Advance(-30);
    device.Advance(NAN);
    EXPECT_EQ(Iso(device.Now()), "2026-01-01T12:01:30.500");

    ASSERT_TRUE(device.SetClock(At("2026-02-28T23:59:30")));
    device.Advance(45);
    EXPECT_EQ(Iso(device.Now()), "2026-03-01T00:00:15.000");

    EXPECT_FALSE(device.SetClock(DateTime{2026, 2, 30, 0, 0, 0, 0.0}));
    EXPECT_EQ(Iso(device.Now()), "2026-03-01T00:00:15.000");
}

TEST(DeviceTest, SystemClockIsUsedUntilAClockIsSet) {
    Device device(Device::ClockMode::System);
    EXPECT_FALSE(device.ClockSet());
    device.Advance(86400 * 10);  // ignored: the system clock is not ours to move
    EXPECT_LT(std::fabs(device.Now().SecondsSince(DateTime::Now())), 2.0);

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
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(names.size(), 43u);
    EXPECT_EQ(names.back(), "Unknown");

    Device device;
    EXPECT_EQ(device.Language(), "Unknown");
    device.SetLanguage("Turkish");
    EXPECT_EQ(device.Language(), "Turkish");
    device.SetLanguage("Klingon");
    EXPECT_EQ(device.Language(), "Unknown");
    device.SetLanguage("turkish");  // names are exact
    EXPECT_EQ(device.Language(), "Unknown");
}

TEST(DeviceTest, DetectLanguageReadsLcAllThenLcMessagesThenLang) {
    EnvGuard guard({"LC_ALL", "LC_MESSAGES", "LANG"});
    Device device;

    EnvGuard::Set("LC_ALL", "");
    EnvGuard::Set("LC_MESSAGES", "de_DE.UTF-8");
    EnvGuard::Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(device.DetectLanguage(), "German");

    EnvGuard::Set("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(device.DetectLanguage(), "Japanese");
    EXPECT_EQ(device.Language(), "Japanese");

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
    EXPECT_EQ(Device().CacheFolder(), "/tmp/quorvane-cache-" + std::to_string(geteuid()));
}

TEST(DeviceTest, CacheFileCreatesAPrivateFolderOnDemand) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    Device device;
    const fs::path folder = tmp.path() / "a" / "b" / "quorvane";
    device.SetCacheFolder(folder.string());
    EXPECT_FALSE(fs::exists(folder));

    const std::optional<std::string> file = device.CacheFile("shared img.png");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, (folder / "shared img.png").string());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((tmp.path() / "a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);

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
    EXPECT_FALSE(device.EnsureCacheFolder());
    EXPECT_FALSE(device.CacheFile("x.png").has_value());

    const fs::path plain = tmp.path() / "plainfile";
    std::ofstream(plain) << "x";
    device.SetCacheFolder(plain.string());
    EXPECT_FALSE(device.EnsureCacheFolder());

    // A folder of ours that others could write to is made private again.
    const fs::path open = tmp.path() / "open";
    fs::create_directory(open);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    device.SetCacheFolder(open.string());
    EXPECT_TRUE(device.EnsureCacheFolder());
    struct stat st {};
    ASSERT_EQ(stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(DeviceTest, CacheFolderOwnedBySomeoneElseIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a folder owned by another user";
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const fs::path foreign = tmp.path() / "foreign";
    fs::create_directory(foreign);
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    Device device;
    device.SetCacheFolder(foreign.string());
    EXPECT_FALSE(device.EnsureCacheFolder());
}

TEST(DeviceTest, WriteFileReplacesWholeFilesAndFailsCleanly) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const fs::path file = tmp.path() / "data.bin";

    const std::vector<std::uint8_t> first = {1, 2, 3, 0, 255};
    ASSERT_TRUE(WriteFile(file.string(), first));
    EXPECT_EQ(ReadAll(file), std::string("\x01\x02\x03\x00\xff", 5));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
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
    EXPECT_EQ(Entries(tmp.path()).size(), 2u);

    EXPECT_FALSE(WriteFile((tmp.path() / "missing" / "f.bin").string(), std::string_view("x")));
    EXPECT_FALSE(fs::exists(tmp.path() / "missing"));
    EXPECT_FALSE(WriteFile("", std::string_view("x")));
}

// --- PNG ---

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes with libpng's own reader, independently of the encoder under test.
Decoded DecodePng(const std::vector<std::uint8_t>& bytes) {
    Decoded d;
    if (bytes.size() < 26) return d;
    d.width = (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19];
    d.height = (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23];
    d.bitDepth = bytes[24];
    d.colorType = bytes[25];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
    image.format = PNG_FORMAT_RGB;
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return d;
    }
    d.ok = static_cast<int>(image.width) == d.width && static_cast<int>(image.height) == d.height;
    return d;
}

RgbImage Pattern(int w, int h) {
    RgbImage img{w, h, std::vector<std::uint8_t>(RgbImage::ByteSize(w, h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 31);
        }
    return img;
}

TEST(PngWriterTest, EncodedPixelsDecodeToTheSamePicture) {
    // Distinct corners show that rows run top to bottom and pixels left to right.
    RgbImage tiny{2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}};
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(tiny, png));
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(png.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    Decoded d = DecodePng(png);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bitDepth, 8);
    EXPECT_EQ(d.colorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(d.rgb, tiny.rgb);

    for (auto [w, h] : {std::pair{1, 1}, std::pair{257, 131}, std::pair{1, 300}}) {
        const RgbImage img = Pattern(w, h);
        ASSERT_TRUE(EncodePng(img, png)) << w << "x" << h;
        d = DecodePng(png);
        ASSERT_TRUE(d.ok) << w << "x" << h;
        EXPECT_EQ(d.width, w);
        EXPECT_EQ(d.height, h);
        EXPECT_EQ(d.rgb, img.rgb) << w << "x" << h;
    }
}

TEST(PngWriterTest, EmptyOrInconsistentPicturesAreRefused) {
    const RgbImage bad[] = {
        {},
        {0, 5, {}},
        {4, 0, {}},
        {-1, 2, std::vector<std::uint8_t>(6)},
        {2, 2, std::vector<std::uint8_t>(11)},
        {2, 2, std::vector<std::uint8_t>(13)},
        {2, -2, std::vector<std::uint8_t>(12)},
    };
    for (const RgbImage& img : bad) {
        std::vector<std::uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(EncodePng(img, out)) << img.width << "x" << img.height;
        EXPECT_TRUE(out.empty());
    }
}

TEST(PngWriterTest, EncoderErrorsAreReportedNotFatal) {
    // Wider than the encoder accepts: libpng fails inside, and that must come back as false.
    const RgbImage wide{1000001, 1, std::vector<std::uint8_t>(3000003)};
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(EncodePng(wide, out));
    EXPECT_TRUE(out.empty());
}

TEST(PngWriterTest, WritePngReplacesTheFileOnlyOnSuccess) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const fs::path file = tmp.path() / "shared img.png";
    const RgbImage img = Pattern(16, 9);
    ASSERT_TRUE(WritePng(img, file.string()));
    const std::string stored = ReadAll(file);
    Decoded d = DecodePng(std::vector<std::uint8_t>(stored.begin(), stored.end()));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rgb, img.rgb);

    EXPECT_FALSE(WritePng(RgbImage{}, file.string()));
    EXPECT_EQ(ReadAll(file), stored);
    EXPECT_FALSE(WritePng(img, (tmp.path() / "missing" / "x.png").string()));
}

}  // namespace
}  // namespace qv
