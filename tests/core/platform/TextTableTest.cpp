/*
 * Checks a table of text lines addressed from index 0. Content is split at newlines and otherwise
 * kept as it is, so lines of a CRLF text still end in a carriage return, which the number readers
 * have to accept. Those readers return false and leave the caller's variable alone when a line is
 * missing or does not hold a fitting number.
 */
#include "platform/TextTable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Resources.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// There is one line more than there are newlines, so even empty content has one empty line.
TEST(TextTable, SplitsAtEveryNewlineAndTrimsNothing) {
    using namespace std::string_literals;
    // The s suffix on the last case keeps its zero byte; a plain literal would end there.
    const struct {
        std::string content;
        Lines lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"\n", {"", ""}},
        {"\n\n", {"", "", ""}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a\r", "b\r", ""}},
        {"a\rb", {"a\rb"}},
        {"  x \t\n\ny", {"  x \t", "", "y"}},
        {"a\0b\nc"s, {"a\0b"s, "c"}},
    };
    for (const auto& c : cases) {
        TextTable table(c.content);
        EXPECT_EQ(table.lines(), c.lines) << '"' << c.content << '"';
        EXPECT_EQ(table.size(), c.lines.size());
    }
}

TEST(TextTable, LineIsNullPastTheEnd) {
    TextTable table("56\nGift\n");
    ASSERT_EQ(table.size(), 3u);
    ASSERT_NE(table.Line(1), nullptr);
    EXPECT_EQ(*table.Line(1), "Gift");
    ASSERT_NE(table.Line(2), nullptr);
    EXPECT_EQ(*table.Line(2), "");
    EXPECT_EQ(table.Line(3), nullptr);
    // The largest index: a bounds check that added 1 to it would wrap to 0 and let it through.
    EXPECT_EQ(table.Line(static_cast<std::size_t>(-1)), nullptr);
}

TEST(TextTable, LoadsByPathAndOwnsItsLines) {
    Resources resources;
    EXPECT_FALSE(TextTable::Load(resources, "textFiles/config").has_value());

    resources.AddText("textFiles/config", "id\r\nca-app\r\nfirst\r\n1500\r\n");
    std::optional<TextTable> table = TextTable::Load(resources, "textFiles/config");
    ASSERT_TRUE(table.has_value());

    // The table keeps working after its resource is replaced or removed.
    resources.AddText("textFiles/config", "replaced");
    resources.RemoveText("textFiles/config");
    EXPECT_EQ(table->lines(), (Lines{"id\r", "ca-app\r", "first\r", "1500\r", ""}));

    std::int32_t money = 0;
    EXPECT_TRUE(table->Int32At(3, money));
    EXPECT_EQ(money, 1500);
}

TEST(TextTable, NumberReadersFailOnMissingOrNonNumericLines) {
    TextTable table("57\r\n-12\r\n2.5\r\nGift\r\n9223372036854775807");
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    float f = 0.0f;

    EXPECT_TRUE(table.Int32At(0, i32));
    EXPECT_EQ(i32, 57);
    EXPECT_TRUE(table.Int64At(1, i64));
    EXPECT_EQ(i64, -12);
    EXPECT_TRUE(table.FloatAt(2, f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(table.Int64At(4, i64));
    EXPECT_EQ(i64, 9223372036854775807);

    // A value none of the lines holds, so the check after the failed reads shows that they wrote
    // nothing.
    i32 = 5;
    EXPECT_FALSE(table.Int32At(2, i32));  // "2.5" is no integer
    EXPECT_FALSE(table.Int32At(3, i32));
    EXPECT_FALSE(table.Int32At(4, i32));  // beyond 32 bits
    EXPECT_FALSE(table.Int32At(5, i32));  // past the end
    EXPECT_EQ(i32, 5);
    f = 1.0f;
    EXPECT_FALSE(table.FloatAt(3, f));
    EXPECT_FALSE(table.FloatAt(9, f));
    EXPECT_EQ(f, 1.0f);
}

}  // namespace
}  // namespace qv
