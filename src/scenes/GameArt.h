#pragma once

#include "platform/present/ArtBook.h"

namespace qv {

class Log;
class Resources;

// The game's art for the art book: each kind's glyph, the gift box and the video gift, the
// band colours of the tiers and the look of each era.
class GameArt {
  public:
    static constexpr int kKindsPerTier = 10;
    static constexpr int kDefaultGiftBox = 55;
    static constexpr int kDefaultVideoGift = 56;
    static constexpr int kEraLooks = 13;  // eras past this look like the first ones again

    // Item glyphs from "textFiles/itemGlyph" (line 0 the count, line k the glyph of kind k),
    // the gift box and video gift kinds from "textFiles/config" lines 7 and 9, and the kinds
    // that are no step of the chain (lines 13 to 15: bought, never merged), whose tiles carry
    // no number. A missing or broken table is one log line; the items then show their numbers.
    static ArtBook FromResources(const Resources& resources, Log* log);
    // The palettes alone, with the built-in gift kinds and no glyphs.
    static ArtBook Palettes();
};

}  // namespace qv
