/*
 * Checks how the stored money text becomes the short text on the label. The fixture tests write
 * "Money", run a frame and read the label and its copy in the shop; the later tests call the
 * formatter directly with chosen suffix tables. Amounts of seven or more digits keep their first
 * four to six and get a suffix picked by digit count. An amount that cannot be read or has no
 * suffix leaves the earlier text standing.
 */
#include "income/MoneySystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"

namespace qv {
namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// The money label and the shop panel with its copy, as the game scene wires them.
struct MoneyFixture : ::testing::Test {
    Log log;
    PrefStore prefs;
    // The engine holds pointers to the log and the preferences, so it is declared after them and
    // destroyed before them.
    Engine engine{Services{.prefs = &prefs, .log = &log}};
    MoneySystem* ms = nullptr;
    Text* label = nullptr;
    Text* shopLabel = nullptr;
    GameObject* store = nullptr;

    void SetUp() override {
        log.SetEcho(false);
        engine.RegisterScene(1, "game", [this](Scene& s) {
            GameObject* camera = s.CreateObject("Main Camera");
            camera->SetTag("MainCamera");
            ms = camera->AddComponent<MoneySystem>();
            label = s.CreateObject("Money")->AddComponent<Text>("start");
            store = s.CreateObject("Store");
            shopLabel = s.CreateObject("MoneyStore", store)->AddComponent<Text>("shop start");
            store->SetActive(false);
            ms->Money = label;
            ms->currencyCharacter = MoneySystem::DefaultSuffixes();
            ms->Store = store;
            ms->MoneyStore = shopLabel;
        });
        // The scene builder fills the pointers above, so the scene has to be loaded before a test
        // uses them.
        ASSERT_TRUE(engine.LoadScene("game"));
        engine.Frame(0.0f);
    }
    // Returns the label after one frame. A refused amount gives back the text of the call before,
    // so the order of calls matters.
    std::string Shown(std::string_view money) {
        prefs.SetString("Money", money);
        engine.Frame(0.016f);
        return label->text;
    }
};

TEST_F(MoneyFixture, LabelShowsTheShortFormOfTheStoredMoney) {
    // For example, 12345678 has eight digits: the first five are kept as 12,345 and K stands for
    // the three cut off.
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        {"0", "0"},
        {"-5", "-5"},  // zero and negative amounts show the stored text, unshortened
        {"-123456789", "-123456789"},
        {"999", "999"},
        {"0042", "0042"},  // below four digits the stored text is shown as it is
        {"1000", "1,000"},
        {"123456", "123,456"},
        {"999999", "999,999"},
        {"1000000", "1,000K"},
        {"1999999", "1,999K"},  // cut, not rounded
        {"12345678", "12,345K"},
        {"123456789", "123,456K"},
        {"1234567890", "1,234M"},
        {"1234567890123", "1,234B"},
        {"9223372036854775807", "9,223Q"},
    };
    for (const auto& c : cases) EXPECT_EQ(Shown(c.stored), c.shown) << c.stored;
}

TEST_F(MoneyFixture, DroppingBelowSevenDigitsLosesTheSuffix) {
    EXPECT_EQ(Shown("1500000"), "1,500K");
    EXPECT_EQ(Shown("999000"), "999,000");
    // A suffix left over from the earlier amount would turn this into 999,000K, a thousand times
    // too much.
    EXPECT_EQ(ms->currency, "");
    EXPECT_EQ(ms->digitsControl, 6);
}

TEST_F(MoneyFixture, MoneyThatIsNotA64BitNumberLeavesTheLabelAsItWas) {
    ASSERT_EQ(Shown("123456"), "123,456");
    // The two 19-digit entries lie just past either end of the 64-bit range, and "12x" shows that
    // a number at the front is not enough.
    for (const char* bad : {"", " ", "abc", "12x", "1,000", "1.5", "9223372036854775808",
                            "-9223372036854775809", "99999999999999999999999"}) {
        EXPECT_EQ(Shown(bad), "123,456") << '"' << bad << '"';
        EXPECT_EQ(ms->money, 123456) << '"' << bad << '"';
    }
    // A key that holds a number type rather than text reads as the empty text.
    prefs.SetInt("Money", 5000);
    engine.Frame(0.016f);
    EXPECT_EQ(label->text, "123,456");
}

TEST_F(MoneyFixture, MissingSuffixEntryLeavesTheLabelAndTheShopCopyAsTheyWere) {
    ms->currencyCharacter = {"K"};  // only seven-digit amounts have a suffix
    store->SetActive(true);
    EXPECT_EQ(Shown("7654321"), "7,654K");
    EXPECT_EQ(shopLabel->text, "7,654K");
    // Eight digits need the entry at index 8 - 7 = 1, which this table lacks, so the whole update
    // is dropped instead of showing a number without its suffix.
    EXPECT_EQ(Shown("87654321"), "7,654K");
    EXPECT_EQ(shopLabel->text, "7,654K");
    ms->currencyCharacter.clear();
    EXPECT_EQ(Shown("1234567"), "7,654K");
    EXPECT_EQ(Shown("65432"), "65,432");  // no suffix needed
}

TEST_F(MoneyFixture, ShopCopyFollowsOnlyWhileTheShopShows) {
    EXPECT_EQ(Shown("2500"), "2,500");
    EXPECT_EQ(shopLabel->text, "shop start");
    store->SetActive(true);
    engine.Frame(0.016f);
    EXPECT_EQ(shopLabel->text, "2,500");
    store->SetActive(false);
    EXPECT_EQ(Shown("3000000"), "3,000K");
    EXPECT_EQ(shopLabel->text, "2,500");
    store->SetActive(true);
    // Opening the shop does not refresh the copy by itself; the next frame does.
    engine.Frame(0.016f);
    EXPECT_EQ(shopLabel->text, "3,000K");
    // Bad money refreshes neither label.
    EXPECT_EQ(Shown("oops"), "3,000K");
    EXPECT_EQ(shopLabel->text, "3,000K");
}

TEST(MoneyShortForm, LayoutCodeAndSuffixFollowTheDigitCount) {
    // Every entry is different so that a wrong index shows. The default table repeats K for seven,
    // eight and nine digits and would hide one.
    const std::vector<std::string> suffixes = {"S0", "S1", "S2", "S3",  "S4",  "S5", "S6",
                                               "S7", "S8", "S9", "S10", "S11", "S12"};
    const struct {
        std::int64_t v;
        int digits;
        int code;
        const char* text;
    } cases[] = {
        {0, 0, 0, "src"},
        {-1, 0, 0, "src"},
        {std::numeric_limits<std::int64_t>::min(), 0, 0, "src"},
        {1, 1, 1, "src"},
        {9, 1, 1, "src"},
        {10, 2, 2, "src"},
        {999, 3, 3, "src"},
        {1000, 4, 4, "1,000"},
        {99999, 5, 5, "99,999"},
        {1234567, 7, 4, "1,234S0"},
        {12345678, 8, 5, "12,345S1"},
        {123456789, 9, 6, "123,456S2"},
        {1234567890, 10, 4, "1,234S3"},
        {999999999999, 12, 6, "999,999S5"},
        {kMax64, 19, 4, "9,223S12"},
    };
    // Layout codes 4 to 6 repeat every three digits: 7 digits give 4, 8 give 5, 9 give 6 and 10
    // give 4 again. The suffix index is the digit count less 7, so 10 digits take S3.
    for (const auto& c : cases) {
        MoneySystem::ShortForm f;
        ASSERT_TRUE(MoneySystem::FormatShort(c.v, "src", suffixes, f)) << c.v;
        EXPECT_EQ(f.digits, c.digits) << c.v;
        EXPECT_EQ(f.digitsControl, c.code) << c.v;
        EXPECT_EQ(f.text, c.text) << c.v;
        EXPECT_EQ(f.currency, c.digits >= 7 ? suffixes[c.digits - 7] : "") << c.v;
    }
}

TEST(MoneyShortForm, DefaultTableCoversEveryPositiveAmount) {
    const auto suffixes = MoneySystem::DefaultSuffixes();
    // Seven to nineteen digits make 13 lengths, one entry for each.
    ASSERT_EQ(suffixes.size(), 13u);
    std::int64_t v = 1;
    for (int n = 1; n <= 19; ++n) {
        MoneySystem::ShortForm f;
        EXPECT_TRUE(MoneySystem::FormatShort(v, FormatInt(v), suffixes, f)) << v;
        EXPECT_EQ(f.digits, n) << v;
        // The last power that fits is 10 to the 18th, with 19 digits; one more multiplication
        // would overflow.
        if (n < 19) v *= 10;
    }
    MoneySystem::ShortForm f;
    f.text = "kept";
    // On failure the result keeps what it held, which lets a caller go on showing the old text.
    EXPECT_FALSE(MoneySystem::FormatShort(kMax64, "x", {}, f));
    EXPECT_EQ(f.text, "kept");
}

}  // namespace
}  // namespace qv
