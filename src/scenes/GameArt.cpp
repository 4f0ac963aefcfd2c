/*
 * Fills an ArtBook with the game's colours, glyphs and special kinds. Palettes sets the built-in
 * values; FromResources starts from those and lays two text tables over them, so a table that does
 * not load still leaves a usable book. Problems with the glyph table go to the log, which may be
 * null.
 */
#include "scenes/GameArt.h"

#include <cctype>
#include <cstdint>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TextTable.h"

namespace qv {
namespace {

// The result is a view into the caller's text and must not outlive it. Whitespace at both ends
// goes, including a carriage return left at the end of a line.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The band colours, tier by tier; tiers past the last go round again.
std::vector<Color> TierColours() {
    // Six colours at kKindsPerTier = 10 kinds each cover 60 kinds before the first colour returns.
    return {
        {88, 170, 96, 255},   // green
        {64, 132, 214, 255},  // blue
        {150, 84, 206, 255},  // violet
        {232, 140, 40, 255},  // orange
        {214, 58, 76, 255},   // red
        {40, 176, 176, 255},  // teal
    };
}

// One look per era of the game's levels, from stone tools to an age of light.
std::vector<EraLook> EraLooks() {
    // The order is the era order, so inserting a look shifts all the later ones. There are
    // thirteen entries, the same number as kEraLooks; adding an era means changing both.
    return {
        {{118, 196, 250, 255}, {172, 226, 140, 255}, {"🌳", "🪨", "🦣"}},  // Stone: sky, meadow
        {{250, 214, 150, 255}, {176, 104, 50, 255}, {"🏺", "🐂", "🌾"}},      // Bronze: amber
        {{150, 164, 180, 255}, {56, 64, 80, 255}, {"🪓", "🐗", "🏹"}},     // Iron: steel
        {{240, 234, 220, 255},
         {110, 164, 214, 255},
         {"🏛", "🏺", "🦉"}},                                          // Classical: marble
        {{124, 30, 48, 255}, {52, 22, 66, 255}, {"🏰", "🐉", "🛡"}},         // Medieval: crimson
        {{120, 182, 180, 255}, {222, 170, 92, 255}, {"🎨", "🎭", "🎻"}},        // Renaissance: teal
        {{92, 84, 80, 255}, {204, 98, 40, 255}, {"🏭", "🚂", "⚙"}},            // Industrial: smoke
        {{255, 176, 128, 255}, {112, 84, 156, 255}, {"🚗", "⛽", "🏁"}},        // Motor: sunset road
        {{34, 104, 204, 255}, {200, 230, 255, 255}, {"🛫", "🪂", "☁"}},  // Jet: high sky
        {{10, 20, 40, 255}, {20, 110, 130, 255}, {"💻", "💾", "📱"}},           // Digital: screen glow
        {{8, 8, 36, 255}, {46, 22, 88, 255}, {"🚀", "🛰", "🌕"}},            // Space: night
        {{60, 20, 110, 255}, {200, 70, 150, 255}, {"🪐", "🌟", "✨"}},       // Star: nebula
        {{255, 236, 170, 255}, {255, 252, 240, 255}, {"🌞", "🌈", "💫"}},       // Light: gold, white
    };
}

}  // namespace

ArtBook GameArt::Palettes() {
    ArtBook book;
    book.SetSpecialKinds(kDefaultGiftBox, kDefaultVideoGift);
    book.SetTiers(kKindsPerTier, TierColours());
    book.SetEraLooks(EraLooks());
    return book;
}

ArtBook GameArt::FromResources(const Resources& resources, Log* log) {
    ArtBook book = Palettes();
    auto say = [log](const std::string& line) {
        if (log) log->Write(line);
    };

    if (auto config = TextTable::Load(resources, "textFiles/config")) {
        // These start at the built-in kinds 55 and 56, the values Palettes has already set, and
        // the config's lines are read over them.
        std::int32_t gift = kDefaultGiftBox;
        std::int32_t video = kDefaultVideoGift;
        config->Int32At(7, gift);
        config->Int32At(9, video);
        book.SetSpecialKinds(gift, video);
        std::int32_t first = 0;
        std::int32_t last = -1;
        // Both ends have to be read before a range is set; with only one of them the book keeps no
        // range from the config.
        if (config->Int32At(13, first) && config->Int32At(15, last))
            book.SetUnnumberedKinds(first, last);
    }

    auto table = TextTable::Load(resources, "textFiles/itemGlyph");
    std::int32_t count = 0;
    if (!table || !table->Int32At(0, count) || count < 1) {
        say("Item glyph table textFiles/itemGlyph is missing or has no count: items show their "
            "kind numbers");
        return book;
    }
    int missing = 0;
    for (std::int32_t k = 1; k < count; ++k) {
        const std::string* line = table->Line(static_cast<std::size_t>(k));
        // A line that is absent and one that is blank both end as an empty view, so both count as
        // missing and the kind gets no glyph.
        std::string_view glyph = line ? Trim(*line) : std::string_view{};
        if (glyph.empty()) {
            ++missing;
            continue;
        }
        // The glyph is a view into the table's line, so the book is given a string of its own.
        book.SetGlyph(k, std::string(glyph));
    }
    // Gaps are summed up in one log line after the loop, not reported kind by kind.
    if (missing > 0)
        say("Item glyph table: " + std::to_string(missing) +
            " kinds have no glyph and show their numbers");
    return book;
}

}  // namespace qv
