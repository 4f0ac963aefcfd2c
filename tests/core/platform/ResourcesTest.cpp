/*
 * Checks the named store of texts and pictures that the platform layer serves. Texts from an
 * embedded table come back as views of the table's own bytes, texts added at run time are held by
 * the store, and the last one registered under a path answers. Pictures live apart from texts,
 * each with a size and, when given, pixels. Most text tests share one small table; the last test
 * runs the same lookups over the generated one.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
namespace {

// Laid out as the build's generated table: zero-terminated data, a closing empty entry
// that the count leaves out.
const char kConfig[] = "ids\r\nca-app\r\n";
const char kNames[] = "3\nBox\nGift";
const char kEmpty[] = "";
// The sizes leave out the terminator: kConfig counts 3 + 2 + 6 + 2 = 13 bytes. The paths are not
// in alphabetical order here, so TextPaths() can be seen to sort them.
const EmbeddedResource kTable[] = {
    {"textFiles/config", kConfig, sizeof kConfig - 1},
    {"textFiles/itemName", kNames, sizeof kNames - 1},
    {"textFiles/empty", kEmpty, 0},
    {nullptr, nullptr, 0},
};

TEST(Resources, EmbeddedTextsAreFoundByExactPathWithoutCopying) {
    Resources resources;
    resources.AddEmbedded(kTable, 3);

    std::optional<std::string_view> config = resources.Text("textFiles/config");
    ASSERT_TRUE(config.has_value());
    // Compares addresses, not just content: the view points into kConfig itself, so an embedded
    // table has to outlive the views taken from it.
    EXPECT_EQ(config->data(), kConfig);
    EXPECT_EQ(*config, "ids\r\nca-app\r\n");
    EXPECT_EQ(resources.Text("textFiles/itemName"), std::string_view("3\nBox\nGift"));

    // An empty resource exists; a missing one does not.
    ASSERT_TRUE(resources.Text("textFiles/empty").has_value());
    EXPECT_TRUE(resources.Text("textFiles/empty")->empty());
    EXPECT_FALSE(resources.Text("textFiles/missing").has_value());
    // Lookup is by exact bytes: another letter case or an added extension is a different path.
    EXPECT_FALSE(resources.Text("textfiles/config").has_value());
    EXPECT_FALSE(resources.Text("textFiles/config.txt").has_value());
    EXPECT_FALSE(resources.Text("").has_value());

    EXPECT_EQ(
        resources.TextPaths(),
        (std::vector<std::string>{"textFiles/config", "textFiles/empty", "textFiles/itemName"}));
}

TEST(Resources, EmbeddedEntriesWithoutPathOrDataAreSkipped) {
    // What counts is whether the entry can be read: 12 bytes with no data cannot, but no data with
    // size 0 is a valid empty text, so "blank" stays.
    const EmbeddedResource table[] = {
        {nullptr, kConfig, 3},
        {"broken", nullptr, 12},
        {"blank", nullptr, 0},
    };
    Resources resources;
    resources.AddEmbedded(table, 3);
    // A null table adds nothing, whatever count comes with it.
    resources.AddEmbedded(nullptr, 5);
    EXPECT_EQ(resources.TextPaths(), (std::vector<std::string>{"blank"}));
    EXPECT_EQ(resources.Text("blank"), std::string_view());
}

TEST(Resources, AddedTextsOverrideAndCanBeRemoved) {
    Resources resources;
    resources.AddEmbedded(kTable, 3);

    // The store keeps its own copy, so reusing the caller's string must not show through.
    std::string content = "override\n";
    resources.AddText("textFiles/config", content);
    content.assign("changed afterwards");
    EXPECT_EQ(resources.Text("textFiles/config"), std::string_view("override\n"));

    resources.AddText("textFiles/config", "second");
    EXPECT_EQ(resources.Text("textFiles/config"), std::string_view("second"));

    // Whatever was added last under a path wins, embedded or not.
    resources.AddEmbedded(kTable, 1);
    // The address shows that the embedded text is back in place, not a copy of it.
    EXPECT_EQ(resources.Text("textFiles/config")->data(), kConfig);

    // Removing clears the path altogether: neither "second" nor the embedded text comes back.
    // Removing an unknown path does nothing.
    resources.RemoveText("textFiles/config");
    resources.RemoveText("textFiles/never-there");
    EXPECT_FALSE(resources.Text("textFiles/config").has_value());
    EXPECT_TRUE(resources.HasText("textFiles/itemName"));

    resources.AddText("textFiles/new", "");
    EXPECT_EQ(resources.Text("textFiles/new"), std::string_view());
}

TEST(Resources, OwnedTextsStayValidWhileOthersAreAdded) {
    Resources resources;
    resources.AddText("a", "short");
    std::string_view a = *resources.Text("a");
    // Adds enough entries to make a container grow or rehash. A text as short as "short" usually
    // sits inside its string object, so moving that object would leave the view dangling; the
    // address check below catches this.
    for (int i = 0; i < 200; ++i)
        resources.AddText("path " + std::to_string(i), std::string(40, 'x'));
    EXPECT_EQ(a, "short");
    EXPECT_EQ(a.data(), resources.Text("a")->data());
}

TEST(Resources, PicturesByName) {
    Resources resources;
    resources.AddPicture("7", 128, 96);
    resources.AddPicture("0");
    EXPECT_TRUE(resources.HasPicture("7"));
    EXPECT_TRUE(resources.HasPicture("0"));
    EXPECT_FALSE(resources.HasPicture("8"));
    // Names are text, not numbers: "07" does not find "7".
    EXPECT_FALSE(resources.HasPicture("07"));

    const Resources::Picture* seven = resources.FindPicture("7");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->width, 128);
    EXPECT_EQ(seven->height, 96);
    resources.AddPicture("7", 64, 64);
    EXPECT_EQ(resources.FindPicture("7")->width, 64);
    EXPECT_EQ(resources.FindPicture("8"), nullptr);
}

TEST(Resources, PicturesWithPixelsKeepTheirSizeAndAreNewWhenReplaced) {
    Resources resources;
    RgbaImage image(3, 2);
    // Column 2 of row 1 is pixel 1 * 3 + 2 = 5, which starts at byte 5 * 4 = 20 of the 3 * 2 * 4 =
    // 24 checked below.
    image.At(2, 1)[0] = 200;
    EXPECT_TRUE(resources.AddPicture("spark", std::move(image)));
    const Resources::Picture* spark = resources.FindPicture("spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->width, 3);
    EXPECT_EQ(spark->height, 2);
    ASSERT_NE(spark->pixels, nullptr);
    EXPECT_EQ(spark->pixels->rgba.size(), 24u);
    EXPECT_EQ(spark->pixels->At(2, 1)[0], 200);
    EXPECT_EQ(spark->pixels->rgba[20], 200);  // rows top first, four bytes a pixel

    // Replaced, it is a new picture even at the same size; sized-only names have no pixels.
    const std::uint64_t first = spark->revision;
    EXPECT_TRUE(resources.AddPicture("spark", RgbaImage(3, 2)));
    EXPECT_NE(resources.FindPicture("spark")->revision, first);
    resources.AddPicture("7", 128, 128);
    EXPECT_EQ(resources.FindPicture("7")->pixels, nullptr);

    // Pixels that do not fit their size are not kept; the name is, without them.
    RgbaImage broken;
    // 4 by 4 pixels need 64 bytes, so these 10 cannot be used.
    broken.width = 4;
    broken.height = 4;
    broken.rgba.assign(10, 255);
    EXPECT_FALSE(resources.AddPicture("broken", broken));
    ASSERT_TRUE(resources.HasPicture("broken"));
    EXPECT_EQ(resources.FindPicture("broken")->pixels, nullptr);
    // A picture without area is refused in the same way, yet its name is registered with width 0.
    EXPECT_FALSE(resources.AddPicture("empty", RgbaImage(0, 5)));
    EXPECT_EQ(resources.FindPicture("empty")->width, 0);
    // A negative side gives 0 bytes instead of wrapping to a huge unsigned size.
    EXPECT_EQ(RgbaImage::ByteSize(-1, 4), 0u);
}

TEST(Resources, GeneratedTableRegistersEveryAsset) {
    std::size_t count = 0;
    const EmbeddedResource* table = EmbeddedResourceTable(&count);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[count].path, nullptr);  // closing entry

    Resources resources;
    resources.AddEmbedded(table, count);
    // Equal counts mean that no entry was skipped and that no two share a path, since a repeated
    // path would be listed once.
    EXPECT_EQ(resources.TextPaths().size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<std::string_view> text = resources.Text(table[i].path);
        ASSERT_TRUE(text.has_value()) << table[i].path;
        EXPECT_EQ(text->size(), table[i].size) << table[i].path;
        // Reads one byte past the view, which works because the table's data is zero-terminated
        // outside its stated size.
        EXPECT_EQ(text->data()[text->size()], '\0') << table[i].path;
    }
}

}  // namespace
}  // namespace qv
