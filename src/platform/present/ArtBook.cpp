/*
 * Turns a picture's name into a description of how to draw it. Resolve tries the name forms in
 * turn: a bare number, an era, a glyph, a portrait and last an interface shape; a name that fits
 * none keeps Style::None. It reads the tables the setters fill at each call, so a change shows
 * from the next Resolve on, and where colours are not set it falls back to plain greys.
 */
#include "platform/present/ArtBook.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qv {
namespace {

// A whole decimal number from 1 up, nothing else.
bool PositiveNumber(std::string_view s, int& out) {
    // Six digits at most keep the value well inside an int. The end check below refuses "12a", and
    // v < 1 refuses "0" and "-3"; leading zeros pass, so "007" is 7.
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < 1) return false;
    out = v;
    return true;
}

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// "era 3", "bg3", "Background_3" -> 3.
bool EraNumber(std::string_view name, int& out) {
    for (std::string_view prefix : {"background", "era", "bg"}) {
        if (!StartsWithNoCase(name, prefix)) continue;
        std::string_view rest = name.substr(prefix.size());
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '_' || rest.front() == '-'))
            rest.remove_prefix(1);
        // The first prefix that fits decides, and no prefix here begins another, so their order
        // does not matter. "bgm" leaves "m", which is no number, and Resolve goes on to the other
        // forms.
        return PositiveNumber(rest, out);
    }
    return false;
}

// "ui-round-24" -> corners of 24; "ui-pill" -> round ends.
bool ShapeOf(std::string_view name, PictureArt& art) {
    constexpr std::string_view kRound = "ui-round-";
    int radius = 0;
    if (name == "ui-pill") {
        art.pill = true;
    } else if (name.substr(0, kRound.size()) == kRound &&
               PositiveNumber(name.substr(kRound.size()), radius)) {
        art.corner = static_cast<float>(radius);
    } else {
        return false;
    }
    art.style = PictureArt::Style::Shape;
    return true;
}

Color Mix(Color a, Color b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) {
        // The difference is taken as int and may be negative; a t from 0 to 1 keeps the result
        // within a byte.
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// The tiles that are no item: a red box with yellow ribbons, a violet screen, a warm face.
constexpr TilePalette kGiftBoxTile{{140, 24, 40, 255}, {232, 72, 84, 255}, {255, 204, 64, 255}};
constexpr TilePalette kVideoGiftTile{{26, 16, 60, 255}, {72, 44, 136, 255}, {72, 226, 238, 255}};
constexpr TilePalette kPortraitTile{{120, 70, 30, 255}, {255, 236, 196, 255}, {232, 150, 70, 255}};

constexpr Color kPlainTier{128, 132, 140, 255};
const EraLook& PlainEra() {
    static const EraLook look{{96, 100, 110, 255}, {48, 50, 58, 255}, {}};
    return look;
}

}  // namespace

void ArtBook::SetGlyph(int kind, std::string glyph) {
    glyphs_[kind] = std::move(glyph);
}

void ArtBook::SetSpecialKinds(int giftBox, int videoGift) {
    giftBox_ = giftBox;
    videoGift_ = videoGift;
}

void ArtBook::SetUnnumberedKinds(int first, int last) {
    unnumberedFirst_ = first;
    unnumberedLast_ = last;
}

void ArtBook::SetTiers(int kindsPerTier, std::vector<Color> colours) {
    kindsPerTier_ = kindsPerTier;
    tiers_ = std::move(colours);
}

void ArtBook::SetEraLooks(std::vector<EraLook> looks) {
    eras_ = std::move(looks);
}

int ArtBook::TierOf(int kind) const {
    // Kinds count from 1: with 4 to a tier, kinds 1 to 4 are tier 0 and 5 to 8 tier 1.
    return kind < 1 || kindsPerTier_ < 1 ? 0 : (kind - 1) / kindsPerTier_;
}

Color ArtBook::TierColour(int tier) const {
    if (tiers_.empty()) return kPlainTier;
    // Raised to 0 before the cast, which would turn a negative tier into a huge index. With three
    // colours, tier 3 takes the first again.
    if (tier < 0) tier = 0;
    return tiers_[static_cast<std::size_t>(tier) % tiers_.size()];
}

TilePalette ArtBook::TierPalette(Color band) {
    // A band channel of 200 gives 130 for the rim and 237 for the face.
    return {Mix(band, {0, 0, 0, 255}, 0.35f), Mix(band, {255, 255, 255, 255}, 0.68f), band};
}

PictureArt ArtBook::Era(int era) const {
    // Eras count from 1: with four looks, era 5 takes index 4 % 4 = 0, the first. An era below 1
    // also takes the first look, while art.number keeps the era as given.
    const EraLook& look =
        eras_.empty() ? PlainEra()
                      : eras_[static_cast<std::size_t>(std::max(era, 1) - 1) % eras_.size()];
    PictureArt art;
    art.style = PictureArt::Style::Era;
    art.number = era;
    art.top = look.top;
    art.bottom = look.bottom;
    art.decorations = look.glyphs;
    return art;
}

PictureArt ArtBook::Resolve(std::string_view name) const {
    PictureArt art;
    int n = 0;
    if (PositiveNumber(name, n)) {
        art.number = n;
        art.tier = TierOf(n);
        if (auto it = glyphs_.find(n); it != glyphs_.end()) art.glyph = it->second;
        art.numbered = n < unnumberedFirst_ || n > unnumberedLast_;
        // A special kind of 0 never matches, since n is at least 1 here. If both special kinds are
        // the same number, the gift box wins.
        if (n == giftBox_) {
            art.style = PictureArt::Style::GiftBox;
            art.palette = kGiftBoxTile;
            // A glyph installed for this kind comes before the built-in one.
            if (art.glyph.empty()) art.glyph = "🎁";
        } else if (n == videoGift_) {
            art.style = PictureArt::Style::VideoGift;
            art.palette = kVideoGiftTile;
            if (art.glyph.empty()) art.glyph = "📺";
        } else {
            art.style = PictureArt::Style::Item;
            art.palette = TierPalette(TierColour(art.tier));
        }
        return art;
    }
    if (EraNumber(name, n)) return Era(n);
    if (constexpr std::string_view kGlyph = "glyph-"; name.substr(0, kGlyph.size()) == kGlyph) {
        art.style = PictureArt::Style::Glyph;
        art.glyph = std::string(name.substr(kGlyph.size()));
        return art;
    }
    if (constexpr std::string_view kPortrait = "portrait-";
        name.substr(0, kPortrait.size()) == kPortrait) {
        art.style = PictureArt::Style::Portrait;
        art.palette = kPortraitTile;
        art.glyph = std::string(name.substr(kPortrait.size()));
        return art;
    }
    // The result can be ignored: when no shape fits, ShapeOf leaves art untouched and its style
    // stays None.
    ShapeOf(name, art);
    return art;
}

}  // namespace qv
