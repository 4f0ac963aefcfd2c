// The pictures the renderer makes from the game's art: item tiles, emoji glyphs, era
// backdrops and interface shapes, composed once per size on the CPU and then uploaded.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sdl/BitmapFont.h"
#include "platform/sdl/Compose.h"
#include "platform/sdl/SdlRenderer.h"

namespace qv {

// Renders a glyph once and then returns the same surface on later calls, so callers must not free
// it. A failed render is stored as null too and is not tried again.
SDL_Surface* SdlRenderer::EmojiSurface(const std::string& glyph) {
    if (!emoji_ || glyph.empty()) return nullptr;
    auto it = emojiSurfaces_.find(glyph);
    if (it != emojiSurfaces_.end()) return it->second;
    SDL_Surface* s = TTF_RenderUTF8_Blended(emoji_, glyph.c_str(), SDL_Color{255, 255, 255, 255});
    emojiSurfaces_[glyph] = s;
    return s;
}

void SdlRenderer::StampNumber(SDL_Surface* s, int number, Rect area, Color c) {
    const std::string digits = std::to_string(number);
    if (text_.HasFont()) {
        SDL_Surface* t = text_.RenderSurface(digits, std::max(6, static_cast<int>(area.h * 0.8f)));
        if (!t) return;
        // The text shrinks to fit but is never enlarged. For an area of 40x20 and text of 50x16, k
        // is min(0.8, 1.25, 1) = 0.8, giving 40x12.8 placed 3.6 below the top.
        const float k = std::min({area.w / t->w, area.h / t->h, 1.0f});
        const Rect at{area.x + (area.w - t->w * k) * 0.5f, area.y + (area.h - t->h * k) * 0.5f,
                      t->w * k, t->h * k};
        compose::Blit(s, t, at, c);
        SDL_FreeSurface(t);
        return;
    }
    // Without a font the digits are built from square cells of a whole number of pixels, so their
    // edges stay sharp. The minimum of 1 means that digits can spill out of a very small area.
    const float cell = std::max(1.0f, std::floor(std::min(area.w / BitmapFont::Width(digits, 1.0f),
                                                          area.h / BitmapFont::kGlyphHeight)));
    const float x = area.x + (area.w - BitmapFont::Width(digits, cell)) * 0.5f;
    const float y = area.y + (area.h - BitmapFont::kGlyphHeight * cell) * 0.5f;
    BitmapFont::Draw(digits, std::round(x), std::round(y), cell,
                     [&](float cx, float cy, float cw, float ch) {
                         compose::FillRect(s, {cx, cy, cw, ch}, c);
                     });
}

// Returns a new surface on each call, unlike EmojiSurface. It is null only when the surface itself
// cannot be made; a missing glyph gives it back with nothing drawn.
SDL_Surface* SdlRenderer::ComposeGlyph(const PictureArt& art, int w, int h) {
    SDL_Surface* s = compose::NewSurface(w, h);
    SDL_Surface* e = s ? EmojiSurface(art.glyph) : nullptr;
    if (!e || e->w <= 0 || e->h <= 0) return s;  // no emoji font: nothing to draw
    // The smaller ratio keeps the whole glyph visible: a 120x120 glyph in 100x60 gets k = 0.5 and
    // is drawn 60x60, 20 from the left.
    const float k = std::min(static_cast<float>(w) / e->w, static_cast<float>(h) / e->h);
    compose::Blit(s, e, {(w - e->w * k) * 0.5f, (h - e->h * k) * 0.5f, e->w * k, e->h * k},
                  {255, 255, 255, 255});
    return s;
}

// Paints back to front, so the order of the steps matters. Sizes derive from the tile's own
// dimensions, which keeps the proportions alike at different sizes.
SDL_Surface* SdlRenderer::ComposeTile(const PictureArt& art, int w, int h) {
    SDL_Surface* s = compose::NewSurface(w, h);
    if (!s) return nullptr;
    const float m = static_cast<float>(std::min(w, h));
    const Color white{255, 255, 255, 255};
    const Color edge = art.palette.edge;
    const Color fill = art.palette.fill;
    const Color band = art.palette.band;
    const std::string& glyph = art.glyph;
    const float inset = std::max(1.0f, m * 0.035f);
    const Rect body{inset, inset, w - 2 * inset, h - 2 * inset};
    const float radius = m * 0.17f;
    compose::RoundedRect(s, body, radius, edge);
    const float line = std::max(1.0f, m * 0.035f);
    const Rect inner{body.x + line, body.y + line, body.w - 2 * line, body.h - 2 * line};
    // Reducing the radius by the line width keeps the border equally thick around the corners.
    compose::RoundedRect(s, inner, radius - line, fill);
    // A numbered item's band is taller: the number is the kind's level, and reads on a phone.
    const bool numbered = art.style == PictureArt::Style::Item && art.numbered;
    // On a 100x100 tile inner starts at 7 and is 86 high, so the band begins at 67.2 when numbered
    // and at 75.8 otherwise.
    const float bandTop = inner.y + inner.h * (numbered ? 0.7f : 0.8f);
    compose::RoundedRect(s, inner, radius - line, band, bandTop);

    if (art.style == PictureArt::Style::GiftBox) {
        // Ribbons cross the box behind the glyph.
        const float rib = m * 0.12f;
        compose::FillRect(s, {w * 0.5f - rib * 0.5f, inner.y, rib, bandTop - inner.y}, band);
        compose::FillRect(
            s, {inner.x, inner.y + (bandTop - inner.y) * 0.5f - rib * 0.5f, inner.w, rib}, band);
    }

    const float room = bandTop - inner.y;
    // The glyph's square is limited by width or by the room above the band: on that numbered
    // 100x100 tile, min(68.8, 54.18) = 54.18.
    const float g = std::min(inner.w * 0.8f, room * 0.9f);
    const Rect area{w * 0.5f - g * 0.5f, inner.y + (room - g) * 0.5f, g, g};
    SDL_Surface* e = EmojiSurface(glyph);
    if (e && e->w > 0 && e->h > 0) {
        const float k = std::min(g / e->w, g / e->h);
        compose::Blit(
            s, e,
            {area.x + (g - e->w * k) * 0.5f, area.y + (g - e->h * k) * 0.5f, e->w * k, e->h * k},
            white);
    } else {
        // No glyph: the number itself, dark on the light tile.
        StampNumber(s, art.number, area, edge);
    }

    // Without an emoji surface the number already stands in the middle, so it is not repeated
    // here.
    if (numbered && e) {
        // The kind number in the band, so equal items are easy to tell apart.
        StampNumber(s, art.number, {inner.x, bandTop, inner.w, inner.y + inner.h - bandTop}, white);
    }
    if (art.style == PictureArt::Style::VideoGift) {
        // A play badge in the corner: the video gift wants a video.
        const float r = m * 0.15f;
        // The centre lies 0.9 r from both sides, so the disc overlaps the border by a tenth of its
        // radius.
        const Vec2 c{inner.x + inner.w - r * 0.9f, inner.y + r * 0.9f};
        compose::Disc(s, c, r, white);
        compose::Triangle(s, {c.x - r * 0.35f, c.y - r * 0.5f}, {c.x - r * 0.35f, c.y + r * 0.5f},
                          {c.x + r * 0.55f, c.y}, fill);
    }
    return s;
}

SDL_Surface* SdlRenderer::ComposeEra(const PictureArt& art, int w, int h) {
    SDL_Surface* s = compose::NewSurface(w, h);
    if (!s) return nullptr;
    compose::VerticalGradient(s, art.top, art.bottom);
    // A few large glyphs, faint, at fixed places so the backdrop never shifts.
    static constexpr float kPlaces[][3] = {
        {0.18f, 0.16f, 0.30f}, {0.80f, 0.46f, 0.36f}, {0.28f, 0.80f, 0.28f}};
    // Decorations beyond the third are ignored, and one that cannot be rendered leaves its place
    // empty without moving the others.
    for (std::size_t i = 0; i < art.decorations.size() && i < std::size(kPlaces); ++i) {
        SDL_Surface* e = EmojiSurface(art.decorations[i]);
        if (!e || e->h <= 0) continue;
        // Places hold the centre as fractions of width and height, then the glyph height as a
        // fraction of width. At 360x640 the first is 108 high, centred on (64.8, 102.4).
        const float size = kPlaces[i][2] * w;
        const float k = size / e->h;
        compose::Blit(
            s, e,
            {kPlaces[i][0] * w - e->w * k * 0.5f, kPlaces[i][1] * h - size * 0.5f, e->w * k, size},
            {255, 255, 255, 70});
    }
    return s;
}

SDL_Surface* SdlRenderer::ComposeShape(const PictureArt& art, int w, int h) {
    SDL_Surface* s = compose::NewSurface(w, h);
    if (!s) return nullptr;
    // Half the shorter side gives fully round ends, 20 for a 120x40 pill. Other corners depend on
    // the renderer's current scale, so the same art, w and h can give a different picture after it
    // changes.
    const float radius = art.pill ? std::min(w, h) * 0.5f : art.corner * box_.scale;
    compose::RoundedRect(s, {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)}, radius,
                         {255, 255, 255, 255});
    return s;
}

}  // namespace qv
