/*
 * Turns the picture names the game uses into descriptions of how to draw them. FromResources fills
 * a book with glyphs and special kinds from two text tables, keeping defaults where a table is
 * missing, and Resolve then reads a name by its form: a plain number is an item, then come era
 * names, glyphs, portraits and interface shapes. Resolve changes nothing in the book and returns
 * art that owns its strings, so the result does not depend on the name's storage.
 */
#include "platform/sdl/ArtBook.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TextTable.h"

namespace qv {
namespace {

// Returns a view into the same text, so it lives only as long as that text. The casts matter
// because the bytes of an emoji may be negative as char, which std::isspace does not accept.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A whole decimal number from 1 up, nothing else.
bool PositiveNumber(std::string_view s, int& out) {
    // Six digits at most, so the value always fits an int. On any failure `out` is left as it was.
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses trailing text such as "7a"; "-3" parses but falls to the lower bound.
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
        // The first matching prefix decides: "Background_3" leaves "_3", then "3", while "era"
        // alone leaves nothing and is no era.
        return PositiveNumber(rest, out);
    }
    return false;
}

// "ui-round-24" -> corners of 24; "ui-pill" -> round ends.
bool ShapeOf(std::string_view name, PictureArt& art) {
    // `art` is changed only when the name is a known shape, and Resolve relies on that.
    // "ui-round-0" is refused because the radius must be at least 1.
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

struct EraStyle {
    Color top;
    Color bottom;
    std::array<const char*, 3> glyphs;
};

// One look per era of the game's levels, from stone tools to an age of light; eras past the
// table go round again.
constexpr EraStyle kEras[] = {
    {{118, 196, 250, 255}, {172, 226, 140, 255}, {"🌳", "🪨", "🦣"}},  // Stone: sky and meadow
    {{250, 214, 150, 255}, {176, 104, 50, 255}, {"🏺", "🐂", "🌾"}},      // Bronze: amber, bronze
    {{150, 164, 180, 255}, {56, 64, 80, 255}, {"🪓", "🐗", "🏹"}},     // Iron: steel, charcoal
    {{240, 234, 220, 255},
     {110, 164, 214, 255},
     {"🏛", "🏺", "🦉"}},                                          // Classical: marble, sea
    {{124, 30, 48, 255}, {52, 22, 66, 255}, {"🏰", "🐉", "🛡"}},         // Medieval: crimson
    {{120, 182, 180, 255}, {222, 170, 92, 255}, {"🎨", "🎭", "🎻"}},        // Renaissance: teal, ochre
    {{92, 84, 80, 255}, {204, 98, 40, 255}, {"🏭", "🚂", "⚙"}},            // Industrial: smoke, fire
    {{255, 176, 128, 255}, {112, 84, 156, 255}, {"🚗", "⛽", "🏁"}},        // Motor: sunset road
    {{34, 104, 204, 255}, {200, 230, 255, 255}, {"🛫", "🪂", "☁"}},  // Jet: high sky, clouds
    {{10, 20, 40, 255}, {20, 110, 130, 255}, {"💻", "💾", "📱"}},           // Digital: screen glow
    {{8, 8, 36, 255}, {46, 22, 88, 255}, {"🚀", "🛰", "🌕"}},            // Space: night, indigo
    {{60, 20, 110, 255}, {200, 70, 150, 255}, {"🪐", "🌟", "✨"}},       // Star: nebula
    {{255, 236, 170, 255}, {255, 252, 240, 255}, {"🌞", "🌈", "💫"}},       // Light: gold, white
};
// The header's count is public and the table is private to this file; adding or removing a look
// without changing both stops the build.
static_assert(std::size(kEras) == ArtBook::kEraLooks);

}  // namespace

Color ArtBook::TierColour(int tier) {
    static constexpr std::array<Color, 6> kTiers{{
        {88, 170, 96, 255},   // green
        {64, 132, 214, 255},  // blue
        {150, 84, 206, 255},  // violet
        {232, 140, 40, 255},  // orange
        {214, 58, 76, 255},   // red
        {40, 176, 176, 255},  // teal
    }};
    // A negative tier would become a huge index when converted, so it takes the first colour. Past
    // the end the colours repeat: tier 7 is blue again.
    if (tier < 0) tier = 0;
    return kTiers[static_cast<std::size_t>(tier) % kTiers.size()];
}

PictureArt ArtBook::Era(int era) {
    // Eras count from 1, which EraNumber ensures for names. Era 14 gives index 13 % 13 = 0, the
    // first look, while art.number stays 14.
    const EraStyle& s = kEras[static_cast<std::size_t>(era - 1) % std::size(kEras)];
    PictureArt art;
    art.style = PictureArt::Style::Era;
    art.number = era;
    art.top = s.top;
    art.bottom = s.bottom;
    art.decorations.assign(s.glyphs.begin(), s.glyphs.end());
    return art;
}

// `log` may be null, in which case the book is built the same way but silently.
ArtBook ArtBook::FromResources(const Resources& resources, Log* log) {
    ArtBook book;
    auto say = [log](const std::string& line) {
        if (log) log->Write(line);
    };

    if (auto config = TextTable::Load(resources, "textFiles/config")) {
        // The results of these two reads are not checked, so both values start from the defaults.
        std::int32_t gift = kDefaultGiftBox;
        std::int32_t video = kDefaultVideoGift;
        config->Int32At(7, gift);
        config->Int32At(9, video);
        book.SetSpecialKinds(gift, video);
        // Both ends must be read; with only one the book keeps its empty range and every item
        // stays numbered.
        std::int32_t first = 0;
        std::int32_t last = -1;
        if (config->Int32At(13, first) && config->Int32At(15, last))
            book.SetUnnumberedKinds(first, last);
    }

    auto table = TextTable::Load(resources, "textFiles/itemGlyph");
    // The book returned early here still carries the kinds taken from the config above.
    std::int32_t count = 0;
    if (!table || !table->Int32At(0, count) || count < 1) {
        say("Item glyph table textFiles/itemGlyph is missing or has no count: items show their "
            "kind numbers");
        return book;
    }
    int missing = 0;
    for (std::int32_t k = 1; k < count; ++k) {
        // An absent line and a blank one are treated alike: the kind gets no entry, and the total
        // is logged once after the loop.
        const std::string* line = table->Line(static_cast<std::size_t>(k));
        std::string_view glyph = line ? Trim(*line) : std::string_view{};
        if (glyph.empty()) {
            ++missing;
            continue;
        }
        book.SetGlyph(k, std::string(glyph));
    }
    if (missing > 0)
        say("Item glyph table: " + std::to_string(missing) +
            " kinds have no glyph and show their numbers");
    return book;
}

void ArtBook::SetGlyph(int kind, std::string glyph) {
    glyphs_[kind] = std::move(glyph);
}

void ArtBook::SetSpecialKinds(int giftBox, int videoGift) {
    giftBox_ = giftBox;
    videoGift_ = videoGift;
}

// Both ends belong to the range; a `last` below `first` makes it empty.
void ArtBook::SetUnnumberedKinds(int first, int last) {
    unnumberedFirst_ = first;
    unnumberedLast_ = last;
}

PictureArt ArtBook::Resolve(std::string_view name) const {
    PictureArt art;
    int n = 0;
    // Numbers are tried first, so a name of digits alone is an item. Kind 17 gets tier (17 - 1) /
    // 10 = 1, the second band colour.
    if (PositiveNumber(name, n)) {
        art.number = n;
        art.tier = TierOf(n);
        // Should both special kinds be the same number, the gift box wins.
        art.style = n == giftBox_     ? PictureArt::Style::GiftBox
                    : n == videoGift_ ? PictureArt::Style::VideoGift
                                      : PictureArt::Style::Item;
        // A kind without an entry keeps an empty glyph, which makes its tile show the number.
        if (auto it = glyphs_.find(n); it != glyphs_.end()) art.glyph = it->second;
        // With the initial range of 0 to -1 this holds for every kind.
        art.numbered = n < unnumberedFirst_ || n > unnumberedLast_;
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
        art.glyph = std::string(name.substr(kPortrait.size()));
        return art;
    }
    // The result can be ignored: when the name is no shape, `art` still has Style::None, the
    // answer for a name without art.
    ShapeOf(name, art);
    return art;
}

}  // namespace qv
