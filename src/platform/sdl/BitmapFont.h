#pragma once

#include <functional>
#include <string_view>

namespace qv {

// A 5x7 block font for when no font file can be opened: digits, Latin capitals (small letters
// are shown as capitals) and a little punctuation; anything else shows as a hollow box.
// Each lit cell is reported as a square of `cell` pixels; glyphs advance by 6 cells.
struct BitmapFont {
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kAdvance = 6;

    static float Width(std::string_view text, float cell);
    static void Draw(std::string_view text, float x, float y, float cell,
                     const std::function<void(float x, float y, float w, float h)>& fillCell);
};

}  // namespace qv
