#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace qv {

// The three colours of a picture drawn as a tile: its rim, its face and the band at its foot.
struct TilePalette {
    Color edge;
    Color fill;
    Color band;
};

// An era backdrop: a gradient with a few large glyphs over it.
struct EraLook {
    Color top;
    Color bottom;
    std::vector<std::string> glyphs;
};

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
    TilePalette palette;                   // tiles
    std::vector<std::string> decorations;  // eras: large glyphs over the gradient
    Color top;                             // eras: gradient
    Color bottom;
    float corner = 0.0f;  // shapes: corner radius in canvas pixels
    bool pill = false;    // shapes: corners of half the shorter side
};

// Resolves picture names to art, for every backend alike. It holds no content of its own: the
// game installs its glyphs, its special kinds, its tier colours and its era looks; until then
// every item is a numbered grey tile and every era a grey gradient.
class ArtBook {
  public:
    void SetGlyph(int kind, std::string glyph);
    // Kinds drawn as the gift box and the video gift (0: none).
    void SetSpecialKinds(int giftBox, int videoGift);
    // Kinds whose tiles carry no number (bought, never merged).
    void SetUnnumberedKinds(int first, int last);
    // How many kinds share a band colour, and the colours in tier order (going round).
    void SetTiers(int kindsPerTier, std::vector<Color> colours);
    // The era looks in order; eras past the last go round again.
    void SetEraLooks(std::vector<EraLook> looks);

    // The art for a picture name; Style::None when the name has none.
    PictureArt Resolve(std::string_view name) const;

    // Interface shapes ("ui-..."), whatever their details.
    static bool IsShapeName(std::string_view name) { return name.substr(0, 3) == "ui-"; }

    int TierOf(int kind) const;
    Color TierColour(int tier) const;
    PictureArt Era(int era) const;
    int eraLooks() const { return static_cast<int>(eras_.size()); }
    int giftBox() const { return giftBox_; }

    // A tile's rim and face from its band colour.
    static TilePalette TierPalette(Color band);

  private:
    std::map<int, std::string> glyphs_;
    int giftBox_ = 0;
    int videoGift_ = 0;
    int unnumberedFirst_ = 0;  // an empty range: every item is numbered
    int unnumberedLast_ = -1;
    int kindsPerTier_ = 0;  // 0: one tier for every kind
    std::vector<Color> tiers_;
    std::vector<EraLook> eras_;
};

}  // namespace qv
