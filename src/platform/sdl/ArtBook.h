#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace qv {

class Log;
class Resources;

// How a picture is drawn when the game names it. Item pictures are named by kind ("7") and
// drawn as a tile with the kind's glyph over a band in its tier's colour; the gift box and the
// video gift have tiles of their own; era backgrounds ("era 2", "bg2", "Background_2") are
// gradients with a few large glyphs. Shapes for the interface are white, so an image's colour
// paints them: "ui-round-24" is a rectangle with corners of 24 canvas pixels, "ui-pill" one
// with round ends. "portrait-" and one emoji ("portrait-🧔") is a character's face on a tile;
// "glyph-" and one emoji ("glyph-👆") the emoji alone. Any
// other name has no art and is drawn as a plain colour of its own.
struct PictureArt {
    enum class Style { None, Item, GiftBox, VideoGift, Era, Shape, Portrait, Glyph };
    Style style = Style::None;
    int number = 0;                        // kind for the tiles, era for backgrounds (from 1)
    int tier = 0;                          // items: which band colour
    bool numbered = true;                  // items: the kind number in the band
    std::string glyph;                     // tiles: one emoji; empty shows the number instead
    std::vector<std::string> decorations;  // eras: large glyphs over the gradient
    Color top;                             // eras: gradient
    Color bottom;
    float corner = 0.0f;  // shapes: corner radius in canvas pixels
    bool pill = false;    // shapes: corners of half the shorter side
};

class ArtBook {
  public:
    static constexpr int kKindsPerTier = 10;
    static constexpr int kDefaultGiftBox = 55;
    static constexpr int kDefaultVideoGift = 56;

    // Item glyphs from "textFiles/itemGlyph" (line 0 the count, line k the glyph of kind k),
    // the gift box and video gift kinds from "textFiles/config" lines 7 and 9, and the kinds
    // that are no step of the chain (lines 13 to 15: bought, never merged), whose tiles carry
    // no number. A missing or broken table is one log line; the items then show their numbers.
    static ArtBook FromResources(const Resources& resources, Log* log);

    void SetGlyph(int kind, std::string glyph);
    void SetSpecialKinds(int giftBox, int videoGift);
    void SetUnnumberedKinds(int first, int last);

    // The art for a picture name; Style::None when the name has none.
    PictureArt Resolve(std::string_view name) const;

    // Interface shapes ("ui-..."), whatever their details.
    static bool IsShapeName(std::string_view name) { return name.substr(0, 3) == "ui-"; }

    static int TierOf(int kind) { return kind < 1 ? 0 : (kind - 1) / kKindsPerTier; }
    static Color TierColour(int tier);
    static PictureArt Era(int era);
    static constexpr int kEraLooks = 13;  // eras past this look like the first ones again

  private:
    std::map<int, std::string> glyphs_;
    int giftBox_ = kDefaultGiftBox;
    int videoGift_ = kDefaultVideoGift;
    int unnumberedFirst_ = 0;  // an empty range: every item is numbered
    int unnumberedLast_ = -1;
};

}  // namespace qv
