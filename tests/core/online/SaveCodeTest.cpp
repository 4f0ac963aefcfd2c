/*
 * Drives a filled store out to a pasteable code and back: StoreText writes the text, Pack
 * compresses it and Wrap encodes it, then Unwrap, Unpack and Restore undo those steps on a second
 * store. Each reverse step needs the output of the one before it. The other tests hand altered or
 * alien texts to Unwrap and check whether it answers Ok, Damaged or Foreign. The last case shows
 * that a text may pass Unwrap and Unpack and still be refused as a store.
 */
#include "online/SaveCode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "online/SaveSnapshot.h"
#include "platform/InstallSecret.h"
#include "platform/PrefStore.h"
#include "support/ZlibPack.h"

namespace qv {
namespace {

using testing::Pack;
using testing::Unpack;

// A store with every kind of value the game keeps, and the awkward ones.
void Fill(PrefStore& p) {
    p.SetString(InstallSecret::kKey, "0123456789abcdef0123456789abcdef");
    p.SetString("Money", "9223372036854775807");
    p.SetInt("level", 7);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so its negation would
    // start from a wider type.
    p.SetInt("negative", -2147483647 - 1);
    p.SetFloat("timer", 12345.678f);
    p.SetFloat("nan", std::nanf(""));
    p.SetString("note", "tab\there\nnewline \\ backslash, caf\xC3\xA9 \xF0\x9F\x90\x8C");
    p.SetString("empty", "");
    // Keys "1" to "56" cycle through the values 0 to 4: "7" holds 2 and "10" holds 0, so stored
    // zeros must survive as well.
    for (int k = 1; k <= 56; ++k) p.SetInt(std::to_string(k), k % 5);
    p.SetString(SaveSnapshot::kKeptSave, "an older game");
    p.SetInt(SaveSnapshot::kRefused, 2);
}

TEST(SaveCode, RoundTripsEveryKeyButTheInstallsOwn) {
    PrefStore source;
    Fill(source);
    const std::string code = SaveCode::Wrap(Pack(SaveSnapshot::StoreText(source)));
    ASSERT_TRUE(code.starts_with("QV1-"));
    EXPECT_EQ(code.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 4),
              std::string::npos);

    // Pasted with the line breaks a chat app adds.
    std::string pasted = code;
    // insert throws if the position is past the end, so the filled store has to give a code of at
    // least 40 characters.
    pasted.insert(40, "\r\n ");
    std::string packed, text, why;
    ASSERT_EQ(SaveCode::Unwrap(pasted, packed), SaveCode::Read::Ok);
    ASSERT_TRUE(Unpack(packed, text));

    PrefStore target;
    // Differs from the source's secret, so the last check can tell a kept secret from an
    // overwritten one.
    target.SetString(InstallSecret::kKey, "ffffffffffffffffffffffffffffffff");
    target.SetString("Money", "1");
    target.SetString("onlyHere", "gone after the restore");
    ASSERT_TRUE(SaveSnapshot::Restore(target, text, why)) << why;

    auto expected = source.Snapshot();
    std::erase_if(expected, [](const auto& e) { return SaveSnapshot::InstallOnly(e.first); });
    auto restored = target.Snapshot();
    // Only the secret is taken out here, while the source lost every install-only key. Any other
    // such key that came through the restore would make the sizes differ.
    std::erase_if(restored, [](const auto& e) { return e.first == InstallSecret::kKey; });
    ASSERT_EQ(restored.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(restored[i].first, expected[i].first);
        // NaN keeps its bits; compare floats bitwise.
        if (auto* f = std::get_if<float>(&expected[i].second))
            EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(restored[i].second)),
                      std::bit_cast<std::uint32_t>(*f));
        else
            EXPECT_EQ(restored[i].second, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(target.GetString(InstallSecret::kKey), "ffffffffffffffffffffffffffffffff");
}

TEST(SaveCode, AnyOneCharacterChangedIsRefused) {
    PrefStore source;
    Fill(source);
    const std::string code = SaveCode::Wrap(Pack(SaveSnapshot::StoreText(source)));
    // Starts behind the prefix, since a changed prefix can make the text Foreign instead of
    // Damaged, as QV2- does in the next test.
    for (std::size_t i = SaveCode::kPrefix.size(); i < code.size(); ++i) {
        std::string changed = code;
        // An 'A' turns into 'B' and anything else into 'A', so the new character is different at
        // every position.
        changed[i] = changed[i] == 'A' ? 'B' : 'A';
        std::string packed;
        EXPECT_EQ(SaveCode::Unwrap(changed, packed), SaveCode::Read::Damaged) << "at " << i;
        EXPECT_TRUE(packed.empty());
    }
}

TEST(SaveCode, ForeignAndBrokenTextsAreToldApart) {
    // With 64 letters a character carries 6 bits, so four give three bytes. Five leave a single
    // character over, whose 6 bits cannot fill a byte.
    const struct {
        std::string text;
        SaveCode::Read read;
    } cases[] = {
        {"", SaveCode::Read::Foreign},
        {"K7QM-2XPR", SaveCode::Read::Foreign},
        {"https://example.com/?save=abc", SaveCode::Read::Foreign},
        {"QV2-AAAAAAAA", SaveCode::Read::Foreign},
        {"QV1-", SaveCode::Read::Damaged},
        {"QV1-AAAA", SaveCode::Read::Damaged},
        {"QV1-AAAA!AAA", SaveCode::Read::Damaged},
        {"QV1-AAAAA", SaveCode::Read::Damaged},  // no encoding is this long
    };
    for (const auto& c : cases) {
        std::string packed;
        EXPECT_EQ(SaveCode::Unwrap(c.text, packed), c.read) << c.text;
    }
    // A good wrapping of a stream that is no store: unpacks, but no store comes out.
    std::string packed, text;
    ASSERT_EQ(SaveCode::Unwrap(SaveCode::Wrap(Pack("hello")), packed), SaveCode::Read::Ok);
    ASSERT_TRUE(Unpack(packed, text));
    PrefMap values;
    std::string why;
    EXPECT_FALSE(SaveSnapshot::Parse(text, values, why));
}

}  // namespace
}  // namespace qv
