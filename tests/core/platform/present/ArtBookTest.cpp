/*
 * Checks how an art book turns a picture name into the look to draw, first with nothing installed
 * and then with tiers, gifts, a glyph and era looks set. A bare number resolves to a tile, apart
 * from the two numbers set aside for gifts, while names such as bg2 resolve to an era. The setters
 * run before Resolve, because the result depends on what is installed by then.
 */
#include "platform/present/ArtBook.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Red and blue trade places while green stays at 40, so both bands have r + b = 240 and the same
// rim and face checks suit either.
constexpr Color kRed{200, 40, 40, 255};
constexpr Color kBlue{40, 40, 200, 255};

// The engine's book knows no game: every number is a plain numbered tile until art is given.
TEST(ArtBook, WithoutTheGamesArtEveryKindIsAPlainNumberedTile) {
    const ArtBook book;
    for (const char* name : {"1", "55", "56"}) {
        const PictureArt art = book.Resolve(name);
        EXPECT_EQ(art.style, PictureArt::Style::Item) << name;
        EXPECT_TRUE(art.numbered) << name;
        EXPECT_EQ(art.palette.band, book.Resolve("1").palette.band) << name;
    }
    const PictureArt era = book.Resolve("era 3");
    EXPECT_EQ(era.style, PictureArt::Style::Era);
    EXPECT_TRUE(era.decorations.empty());
}

TEST(ArtBook, InstalledTiersGiftsAndErasGoRound) {
    ArtBook book;
    // Two kinds share a tier, counted from 1: kind 5 gives (5 - 1) / 2 = tier 2, and 2 % 2 colours
    // leads back to kRed.
    book.SetTiers(2, {kRed, kBlue});
    book.SetSpecialKinds(9, 10);
    book.SetGlyph(1, "🐣");
    book.SetEraLooks({{kRed, kBlue, {"🌳"}}, {kBlue, kRed, {}}});

    struct Case {
        const char* name;
        PictureArt::Style style;
        int tier;
        Color band;
    };
    const Case cases[] = {
        {"1", PictureArt::Style::Item, 0, kRed},
        {"2", PictureArt::Style::Item, 0, kRed},
        {"3", PictureArt::Style::Item, 1, kBlue},
        {"5", PictureArt::Style::Item, 2, kRed},  // past the last colour: round again
    };
    for (const Case& c : cases) {
        const PictureArt art = book.Resolve(c.name);
        EXPECT_EQ(art.style, c.style) << c.name;
        EXPECT_EQ(art.tier, c.tier) << c.name;
        EXPECT_EQ(art.palette.band, c.band) << c.name;
        // Rim darker and face lighter than the band.
        EXPECT_LT(art.palette.edge.r + art.palette.edge.b, c.band.r + c.band.b) << c.name;
        EXPECT_GT(art.palette.fill.g, c.band.g) << c.name;
    }
    EXPECT_EQ(book.Resolve("1").glyph, "🐣");
    EXPECT_TRUE(book.Resolve("2").glyph.empty());  // shows its number

    const PictureArt gift = book.Resolve("9");
    EXPECT_EQ(gift.style, PictureArt::Style::GiftBox);
    EXPECT_EQ(gift.glyph, "🎁");
    const PictureArt video = book.Resolve("10");
    EXPECT_EQ(video.style, PictureArt::Style::VideoGift);
    EXPECT_EQ(video.glyph, "📺");
    EXPECT_NE(gift.palette.fill, video.palette.fill);

    // With two looks installed, era 3 takes index (3 - 1) % 2 = 0 and bg2 takes index 1.
    EXPECT_EQ(book.Resolve("Background_3").top, kRed);  // era 3 looks like era 1
    EXPECT_EQ(book.Resolve("Background_3").decorations, std::vector<std::string>{"🌳"});
    EXPECT_EQ(book.Resolve("bg2").top, kBlue);
}

}  // namespace
}  // namespace qv
