/*
 * Turns a draw list into SDL calls, keeping the textures it makes for pictures, gradients and
 * texts so later frames can copy them. A paint runs BeginFrame, a ground fill, a walk over the
 * list that calls back into the Draw methods, then EndFrame; the damage path repeats fill and walk
 * per rectangle. The walk clips against canvas_, so that must be set before it starts. Canvas
 * units become output pixels through box_, and frame_ stamps each cached picture so that unused
 * ones can be let go. Overlays go on afterwards, through the same walk.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/BitmapFont.h"
#include "platform/sdl/Compose.h"

namespace qv {

namespace {
constexpr float kLineSpacing = 1.25f;  // a wrapped line's height, in font sizes
constexpr std::size_t kWrappedKept = 64;
}  // namespace
namespace {

// The bars around the canvas, and also the ground each repainted area starts from.
constexpr Color kBars{14, 14, 20, 255};
// Pictures not drawn for this many frames are let go (a resized window leaves old sizes).
constexpr std::uint64_t kKeepPictureFrames = 600;

// Scales each channel of one colour by the other, rounding down: 200 by 128 gives 25600 / 255 =
// 100. A channel of 255 leaves its partner exact, so white at full alpha changes nothing.
Color Multiply(Color a, Color b) {
    return {static_cast<std::uint8_t>(a.r * b.r / 255), static_cast<std::uint8_t>(a.g * b.g / 255),
            static_cast<std::uint8_t>(a.b * b.b / 255), static_cast<std::uint8_t>(a.a * b.a / 255)};
}

// A non-empty variable wins without a check that its file exists, so a wrong path shows up as a
// failed open in OpenFonts. When no candidate exists the first is returned anyway, which gives the
// log line a path to name; the list must therefore not be empty. The error_code overload keeps an
// unreadable directory from throwing.
std::string FirstExisting(const char* env, std::initializer_list<const char*> candidates) {
    if (const char* v = std::getenv(env); v && *v) return v;
    std::error_code ec;
    for (const char* c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return *candidates.begin();
}

}  // namespace

SdlRenderer::FontPaths SdlRenderer::DefaultFontPaths() {
    return {
        FirstExisting("QV_FONT", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                  "/usr/share/fonts/dejavu/DejaVuSans.ttf"}),
        FirstExisting("QV_EMOJI_FONT", {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                                        "/usr/share/fonts/noto/NotoColorEmoji.ttf",
                                        "/usr/share/fonts/google-noto-emoji/NotoColorEmoji.ttf"})};
}

// The renderer is borrowed, not owned. If its size can't be read, box_ keeps its default until
// SetOutputSize is called.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Log* log)
    : renderer_(renderer), log_(log), text_(renderer) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) box_ = Letterbox::Fit(w, h);
}

// The SDL renderer must still be alive here, since the textures belong to it, and SDL_ttf must not
// have been shut down before the font is closed.
SdlRenderer::~SdlRenderer() {
    for (auto& [name, sizes] : pictures_)
        for (Sized& s : sizes)
            if (s.texture) SDL_DestroyTexture(s.texture);
    DropUploads();
    if (kept_) SDL_DestroyTexture(kept_);
    for (auto& [glyph, surface] : emojiSurfaces_)
        if (surface) SDL_FreeSurface(surface);
    if (emoji_) TTF_CloseFont(emoji_);
}

void SdlRenderer::DropUploads() {
    for (auto& [name, up] : uploads_)
        if (up.texture) SDL_DestroyTexture(up.texture);
    uploads_.clear();
}

// Can be called again to change fonts: the old emoji font is closed and the glyph surfaces
// rendered from it are freed, or they would go on being used in later pictures.
void SdlRenderer::OpenFonts(const FontPaths& paths) {
    auto say = [this](const std::string& line) {
        if (log_) log_->Write(line);
    };
    if (!text_.OpenFont(paths.text))
        say("Text font not found or unreadable at " + paths.text +
            " (install fonts-dejavu-core or set QV_FONT): labels use built-in block letters");
    if (emoji_) TTF_CloseFont(emoji_);
    emoji_ = TTF_OpenFont(paths.emoji.c_str(), kEmojiStrike);
    if (!emoji_)
        say("Emoji font not found or unreadable at " + paths.emoji +
            " (install fonts-noto-color-emoji or set QV_EMOJI_FONT): items are drawn as "
            "coloured tiles with their kind numbers");
    for (auto& [glyph, surface] : emojiSurfaces_)
        if (surface) SDL_FreeSurface(surface);
    emojiSurfaces_.clear();
    // Moves the art out and straight back in, for SetArt's side effect: composed pictures may hold
    // glyphs from the previous font, so all are dropped and made anew when next drawn.
    SetArt(std::move(art_));
}

// Cached pictures were composed from the old art, so they go, and the tint counts go with them so
// that each name may be baked in new tints again. Uploads stay: their pixels come from the
// resources, not from the art.
void SdlRenderer::SetArt(ArtBook art) {
    art_ = std::move(art);
    for (auto& [name, sizes] : pictures_)
        for (Sized& s : sizes)
            if (s.texture) SDL_DestroyTexture(s.texture);
    pictures_.clear();
    tints_.clear();
}

// Text is measured at whole pixel sizes, so its width in canvas units shifts with the scale. An
// output that only gains wider bars keeps the scale, and the overlays' measurements with it.
void SdlRenderer::SetOutputSize(int width, int height) {
    const float scale = box_.scale;
    box_ = Letterbox::Fit(width, height);
    if (box_.scale != scale) overlays_.Remeasure();
}

// BeginFrame's result is ignored because a full paint needs nothing from the previous frame. The
// frame counter moves only after painting, and every 60th frame sweeps the picture caches.
void SdlRenderer::Paint(const DrawList& list) {
    BeginFrame();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, 255);
    SDL_RenderClear(renderer_);
    PaintOver(list);
    repainted_.assign(1, {0, 0, box_.outputWidth, box_.outputHeight});
    EndFrame();
    lastCommands_ = list.commands().size();
    text_.EndFrame();
    if (++frame_ % 60 == 0) Evict();
}

void SdlRenderer::PaintDamage(const DrawList& list, const std::vector<Rect>& rects) {
    if (!BeginFrame() && keepFrame_) {
        // The kept frame is new or gone: nothing to paint over.
        EndFrame();
        Paint(list);
        return;
    }
    repainted_.clear();
    for (const Rect& r : rects) {
        const std::optional<PixelRect> area = box_.DamagedPixels(r);
        if (!area) continue;
        repainted_.push_back(*area);
        Repaint(list, *area);
    }
    EndFrame();
    lastCommands_ = list.commands().size();
    text_.EndFrame();
    if (++frame_ % 60 == 0) Evict();
}

// Rebuilds one output area from scratch. The solid fill comes first because translucent commands
// would otherwise blend onto their own earlier result and grow denser with each repaint. The area
// is then converted back to canvas units, corner by corner, for WalkWithin.
void SdlRenderer::Repaint(const DrawList& list, const PixelRect& area) {
    // The painter's clips stay within the area, as a full paint's stay within the canvas.
    canvas_ = {area.x, area.y, area.w, area.h};
    const SDL_Rect clip{area.x, area.y, area.w, area.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, 255);
    SDL_RenderFillRect(renderer_, &clip);
    const Vec2 a = box_.ToCanvas({static_cast<float>(area.x), static_cast<float>(area.y)});
    const Vec2 b =
        box_.ToCanvas({static_cast<float>(area.x + area.w), static_cast<float>(area.y + area.h)});
    WalkWithin(list, {a.x, a.y, b.x - a.x, b.y - a.y});
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Turning this on only sets the flag; the texture is made by the next BeginFrame, at the output
// size of that moment.
void SdlRenderer::SetKeepFrame(bool keep) {
    keepFrame_ = keep;
    if (!keep && kept_) {
        SDL_DestroyTexture(kept_);
        kept_ = nullptr;
    }
}

// Returns whether the target still holds the previous frame at the current size, which is what a
// partial repaint relies on. Without a kept frame that is taken as true, the window being the one
// that keeps it. A resize makes a new texture with undefined contents, hence false. If the target
// can't be set the result is false as well, but keepFrame_ stays on and the next frame tries
// again.
bool SdlRenderer::BeginFrame() {
    if (!keepFrame_) return true;
    const bool same = kept_ && keptWidth_ == box_.outputWidth && keptHeight_ == box_.outputHeight;
    if (!same) {
        if (kept_) SDL_DestroyTexture(kept_);
        kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  box_.outputWidth, box_.outputHeight);
        keptWidth_ = box_.outputWidth;
        keptHeight_ = box_.outputHeight;
        if (!kept_) {
            // No target textures here: every frame is a full paint straight to the output.
            if (log_) log_->Write(std::string("No kept frame: ") + SDL_GetError());
            keepFrame_ = false;
            return false;
        }
        // The kept frame replaces the output pixel for pixel at the same size, so neither blending
        // nor smoothing is wanted.
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
    }
    if (SDL_SetRenderTarget(renderer_, kept_) != 0) return false;
    return same;
}

// The target must go back to the output before the copy, or the texture would be copied onto
// itself. Overlays painted after this reach only the output, so the kept frame stays free of them
// and a later damage repaint doesn't have to remove them.
void SdlRenderer::EndFrame() {
    if (!keepFrame_ || !kept_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
}

void SdlRenderer::PaintOver(const DrawList& list) {
    const PixelRect canvas = SnapToPixels(box_.ViewOnScreen());
    canvas_ = {canvas.x, canvas.y, canvas.w, canvas.h};
    const SDL_Rect clip{canvas.x, canvas.y, canvas.w, canvas.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    Walk(list);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SdlRenderer::Clip(Rect r) {
    return SetClip(r, canvas_.x, canvas_.y, canvas_.w, canvas_.h);
}

// Says yes only when the picture surely covers its rectangle. Pixels from the resources take
// precedence over the art, as in DrawPicture, and may hold transparency, so they count as not
// solid.
bool SdlRenderer::SolidPicture(std::string_view name) const {
    // An era's backdrop is a gradient of solid colours under faint glyphs.
    if (resources_) {
        const Resources::Picture* own = resources_->FindPicture(name);
        if (own && own->pixels) return false;
    }
    const PictureArt art = art_.Resolve(name);
    return art.style == PictureArt::Style::Era && art.top.a == 255 && art.bottom.a == 255;
}

// Intersects twice: first with the view in canvas units, so that a huge rectangle is cut down
// before it is converted to whole pixels, then with the given pixel bounds. For example, a snapped
// span of 10 to 110 within bounds of 40 to 90 clips to 40 to 90. On false the previous clip is
// still set, so the caller must skip the drawing.
bool SdlRenderer::SetClip(Rect r, int cx, int cy, int cw, int ch) {
    // Within the canvas, whatever the command asks (kEverywhere too); its edges snap as
    // pictures' do.
    const Rect view = box_.View();
    const float left = std::max(r.x, view.x), top = std::max(r.y, view.y);
    const float right = std::min(r.x + r.w, view.x + view.w);
    const float bottom = std::min(r.y + r.h, view.y + view.h);
    if (right <= left || bottom <= top) return false;
    const PixelRect s = SnapToPixels(box_.ToScreen({left, top, right - left, bottom - top}));
    const int x0 = std::max(s.x, cx), y0 = std::max(s.y, cy);
    const int x1 = std::min(s.x + s.w, cx + cw), y1 = std::min(s.y + s.h, cy + ch);
    if (x1 <= x0 || y1 <= y0) return false;
    const SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &clip);
    return true;
}

float SdlRenderer::MeasureText(std::string_view text, float size) {
    // At the size it is drawn, in canvas units.
    const int px = std::max(1, static_cast<int>(std::lround(size * box_.scale)));
    const float w = text_.HasFont()
                        ? static_cast<float>(text_.Width(text, px))
                        : BitmapFont::Width(text, std::max(1.0f, std::floor(px / 9.0f)));
    return w / box_.scale;
}

// overlay_ is reused, so it must be cleared or earlier overlays would be painted again. PaintOver
// leaves repainted_, the command count and the frame counter as the last paint set them.
void SdlRenderer::PaintMessage(std::string_view message) {
    overlay_.Clear();
    overlays_.AddToast(overlay_, message, [this](std::string_view text, float size) {
        return MeasureText(text, size);
    });
    PaintOver(overlay_);
}

void SdlRenderer::PaintAdvert(const AdOverlay& advert) {
    overlay_.Clear();
    overlays_.AddAdvert(overlay_, advert, box_.View());
    PaintOver(overlay_);
}

// The cached picture count includes names remembered as having no art and uploads that failed, so
// it can exceed the number of live textures.
SdlRenderer::Stats SdlRenderer::stats() const {
    Stats s;
    s.textTextures = text_.texturesCreated();
    s.pictureTextures = pictureTextures_;
    s.cachedTexts = text_.size();
    for (const auto& [name, sizes] : pictures_) s.cachedPictures += sizes.size();
    s.cachedPictures += uploads_.size();
    s.commands = lastCommands_;
    return s;
}

void SdlRenderer::DrawFill(Rect r, Color c) {
    if (c.a == 0) return;
    const PixelRect p = SnapToPixels(box_.ToScreen(r));
    if (p.w <= 0 || p.h <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_Rect rect{p.x, p.y, p.w, p.h};
    SDL_RenderFillRect(renderer_, &rect);
}

// Blend mode and colour and alpha modulation stay on a texture between copies, so all three are
// set each time; otherwise a cached texture would keep the tint of its last use. Even a solid
// picture has to blend once the tint's alpha is below 255.
void SdlRenderer::CopyTinted(SDL_Texture* t, int x, int y, int w, int h, Color tint, bool opaque) {
    // Blending every pixel of a solid picture costs the software renderer dearly (the era
    // backdrop covers the whole screen) and changes nothing.
    SDL_SetTextureBlendMode(t, opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    const SDL_Rect dst{x, y, w, h};
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
}

// Null means never made at this size, while an entry with a null texture means it was tried and
// gave none. A hit refreshes the entry's age. The pointer goes into a vector that Store and Evict
// change, so it is for immediate use only.
SdlRenderer::Sized* SdlRenderer::FindCached(std::string_view key, int w, int h) {
    auto it = pictures_.find(key);
    if (it == pictures_.end()) return nullptr;
    for (Sized& s : it->second) {
        if (s.width != w || s.height != h) continue;
        s.lastUsed = frame_;
        return &s;
    }
    return nullptr;
}

namespace {
// Reads pixels as 32-bit ARGB with alpha in the top byte, so another format answers false and is
// merely blended. Rows are stepped by pitch, which may be larger than the width in bytes.
bool Opaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}
}  // namespace

// Adds without looking for a duplicate, so callers try FindCached first. Opacity is read before
// the surface is freed. A null surface or a failed texture is stored too, which stops the picture
// from being composed again on every frame.
SdlRenderer::Sized& SdlRenderer::Store(std::string_view key, int w, int h, SDL_Surface* surface) {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    if (surface) {
        opaque = Opaque(surface);
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            ++pictureTextures_;
        }
    }
    auto it = pictures_.find(key);
    if (it == pictures_.end()) it = pictures_.emplace(std::string(key), std::vector<Sized>{}).first;
    it->second.push_back({w, h, texture, frame_, opaque});
    return it->second.back();
}

bool SdlRenderer::DrawPixels(Rect r, std::string_view name, Color tint) {
    if (!resources_) return false;
    const Resources::Picture* picture = resources_->FindPicture(name);
    if (!picture || !picture->pixels) return false;
    auto it = uploads_.find(name);
    if (it == uploads_.end()) {
        it = uploads_.emplace(std::string(name), Uploaded{nullptr, 0}).first;
    }
    Uploaded& up = it->second;
    // The revision is recorded before the upload is attempted, so a failure is logged once and not
    // retried until the picture is replaced. Each pixel is four bytes in R, G, B, A order, which
    // gives the row length of width * 4.
    if (up.revision != picture->revision) {
        // New, or replaced since it was uploaded.
        if (up.texture) SDL_DestroyTexture(up.texture);
        up.revision = picture->revision;
        const RgbaImage& image = *picture->pixels;
        up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
        if (up.texture) {
            SDL_UpdateTexture(up.texture, nullptr, image.rgba.data(), image.width * 4);
            SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
            ++pictureTextures_;
        } else if (log_) {
            log_->Write("Picture " + std::string(name) +
                        " could not be uploaded: " + SDL_GetError());
        }
    }
    if (!up.texture) return true;  // tried once; drawn as nothing rather than as a block
    const PixelRect p = SnapToPixels(box_.ToScreen(r));
    if (p.w > 0 && p.h > 0) CopyTinted(up.texture, p.x, p.y, p.w, p.h, tint);
    return true;
}

void SdlRenderer::DrawPicture(Rect r, std::string_view name, Color tint) {
    if (tint.a == 0) return;
    if (DrawPixels(r, name, tint)) return;
    const PixelRect p = SnapToPixels(box_.ToScreen(r));
    if (p.w <= 0 || p.h <= 0) return;
    // Tinted pictures are made in their tint: a tinted copy takes the software renderer's slow
    // blitter. Shapes always are; a picture whose tint keeps changing (a fade) stops being
    // after a few tints and is tinted as it is copied.
    const bool white = tint == Color{255, 255, 255, 255};
    // A tinted key is the name, a separator byte and the four tint bytes, so "gem" in opaque red
    // is "gem", 02, FF, 00, 00, FF. The count in tints_ rises for each baked surface, a second
    // size of the same tint included. At 8, new tints fall back to the plain name, while those
    // already baked at this size are still found and used.
    std::string_view key = name;
    if (!white || ArtBook::IsShapeName(name)) {
        tintKey_.assign(name);
        tintKey_ += '\x02';
        for (std::uint8_t byte : {tint.r, tint.g, tint.b, tint.a})
            tintKey_ += static_cast<char>(byte);
        const auto made = tints_.find(name);
        if (ArtBook::IsShapeName(name) || made == tints_.end() ||
            made->second < kMaxTintsPerPicture || FindCached(tintKey_, p.w, p.h))
            key = tintKey_;
    }
    // Tells by address whether key views tintKey_ or the caller's name. For the same reason
    // tintKey_ must not change until Store has copied the key.
    const bool baked = key.data() != name.data();
    const Sized* cached = FindCached(key, p.w, p.h);
    if (!cached) {
        const PictureArt art = art_.Resolve(name);
        SDL_Surface* surface = nullptr;
        if (art.style == PictureArt::Style::Era)
            surface = ComposeEra(art, p.w, p.h);
        else if (art.style == PictureArt::Style::Shape)
            surface = ComposeShape(art, p.w, p.h);
        else if (art.style == PictureArt::Style::Glyph)
            surface = ComposeGlyph(art, p.w, p.h);
        else if (art.style != PictureArt::Style::None)
            surface = ComposeTile(art, p.w, p.h);
        // The tint goes into the pixels before Store checks their opacity, so a translucent bake
        // isn't taken for a solid one. The copy below then uses white, since the tint would
        // otherwise be applied twice.
        if (baked) {
            compose::Multiply(surface, tint);
            ++tints_[std::string(name)];
        }
        cached = &Store(key, p.w, p.h, surface);
    }
    if (SDL_Texture* t = cached->texture) {
        CopyTinted(t, p.x, p.y, p.w, p.h, baked ? Color{255, 255, 255, 255} : tint, cached->opaque);
        return;
    }
    // No art of its own: a stable colour per name, as the headless picture shows it.
    const std::uint32_t rgb = HeadlessBackend::PictureColour(name);
    const Color base{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb), 255};
    DrawFill(r, Multiply(base, tint));
}

// Gradients share the picture cache. The leading 01 byte sets their keys apart, and the view is
// given an explicit length because colour bytes may be zero and would end a C string early.
void SdlRenderer::DrawGradient(Rect r, Color top, Color bottom) {
    const PixelRect p = SnapToPixels(box_.ToScreen(r));
    if (p.w <= 0 || p.h <= 0) return;
    char key[9] = {'\x01',
                   static_cast<char>(top.r),
                   static_cast<char>(top.g),
                   static_cast<char>(top.b),
                   static_cast<char>(top.a),
                   static_cast<char>(bottom.r),
                   static_cast<char>(bottom.g),
                   static_cast<char>(bottom.b),
                   static_cast<char>(bottom.a)};
    const std::string_view name(key, sizeof key);
    const Sized* cached = FindCached(name, p.w, p.h);
    if (!cached) {
        SDL_Surface* s = compose::NewSurface(p.w, p.h);
        compose::VerticalGradient(s, top, bottom);
        cached = &Store(name, p.w, p.h, s);
    }
    SDL_Texture* t = cached->texture;
    if (!t) return;
    CopyTinted(t, p.x, p.y, p.w, p.h, {255, 255, 255, 255}, cached->opaque);
}

// The bar is 7% of the line height but at least 2 pixels: a height of 40 gives 3, a height of 20
// gives 2. Its x is rounded so the edges stay sharp.
void SdlRenderer::DrawCaret(const Rect& s, float x, float lineHeight, Color c) {
    const float w = std::max(2.0f, std::round(lineHeight * 0.07f));
    const SDL_FRect bar{std::round(x), s.y + (s.h - lineHeight) * 0.5f, w, lineHeight};
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &bar);
}

// Tries one line at full size, then wrapping, then a smaller size. Empty text still goes through
// when a caret is asked for; a negative caret means none.
void SdlRenderer::DrawText(Rect r, std::string_view text, float size, Color c, TextAlign align,
                           int caret) {
    if ((text.empty() && caret < 0) || size <= 0.0f || c.a == 0) return;
    const Rect s = box_.ToScreen(r);
    int px = static_cast<int>(std::lround(size * box_.scale));
    if (!text_.HasFont()) {
        DrawBitmapText(s, text, px, c, align, caret);
        return;
    }
    // The caret is a byte offset into the text, and one past the end is held at the end. It takes
    // the pixel size as an argument because the text may have been shrunk since.
    const auto caretAt = [&](float x, int size) {
        const std::size_t at = std::min(static_cast<std::size_t>(caret), text.size());
        const float before = at > 0 ? static_cast<float>(text_.Width(text.substr(0, at), size)) : 0;
        DrawCaret(s, x + before, size * 1.15f, c);
    };
    if (text.empty()) {
        float x = s.x;
        if (align == TextAlign::Centre) x = s.x + s.w * 0.5f;
        if (align == TextAlign::Right) x = s.x + s.w;
        caretAt(x, px);
        return;
    }
    TextCache::Texture t = text_.Get(text, px);
    if (!t.texture) return;
    // Too wide for its rectangle but room for more lines: wrapped at spaces.
    if (caret < 0 && s.w >= 1.0f && t.width > s.w + 1.0f && s.h >= 2.0f * px * kLineSpacing) {
        if (const auto& lines = Wrapped(s, text, px); !lines.empty()) {
            const float lineHeight = px * kLineSpacing;
            float y = s.y + (s.h - lineHeight * static_cast<float>(lines.size())) * 0.5f;
            for (const std::string& line : lines) {
                const TextCache::Texture lt = text_.Get(line, px);
                if (lt.texture) {
                    float x = s.x + (s.w - lt.width) * 0.5f;
                    if (align == TextAlign::Left) x = s.x;
                    if (align == TextAlign::Right) x = s.x + s.w - lt.width;
                    CopyTinted(lt.texture, static_cast<int>(std::lround(x)),
                               static_cast<int>(std::lround(y + (lineHeight - lt.height) * 0.5f)),
                               lt.width, lt.height, c);
                }
                y += lineHeight;
            }
            return;
        }
    }
    // Too wide for its rectangle: a smaller size, drawn crisp rather than squeezed.
    if (s.w >= 1.0f && t.width > s.w + 1.0f) {
        // Scales by the overshoot and rounds down: 30 pixels with a text 300 wide in a space of
        // 200 gives 20. At the minimum size a long text can still be wider than its rectangle.
        px = std::max(TextCache::kMinPixelSize, static_cast<int>(px * s.w / t.width));
        t = text_.Get(text, px);
        if (!t.texture) return;
    }
    float x = s.x + (s.w - t.width) * 0.5f;
    if (align == TextAlign::Left) x = s.x;
    if (align == TextAlign::Right) x = s.x + s.w - t.width;
    const float y = s.y + (s.h - t.height) * 0.5f;
    CopyTinted(t.texture, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
               t.width, t.height, c);
    if (caret >= 0) caretAt(x, px);
}

// The key joins pixel size, whole width, whole height and text, as in "20/200/60/" followed by the
// text; alignment is left out because it doesn't change the lines. When the cache is full it is
// emptied completely, so the returned reference holds only until the next call.
const std::vector<std::string>& SdlRenderer::Wrapped(const Rect& screen, std::string_view text,
                                                     int px) {
    std::string key = std::to_string(px) + "/" + std::to_string(static_cast<int>(screen.w)) + "/" +
                      std::to_string(static_cast<int>(screen.h)) + "/";
    key.append(text);
    if (auto it = wrapped_.find(key); it != wrapped_.end()) return it->second;
    if (wrapped_.size() >= kWrappedKept) wrapped_.clear();
    std::vector<std::string> lines = WrapText(text, screen.w, [&](std::string_view line) {
        return static_cast<float>(text_.Width(line, px));
    });
    // Three lines at 20 pixels need 75, too much for a height of 60, so the list is emptied. The
    // empty result is cached as well, and tells DrawText to shrink the text instead.
    if (static_cast<float>(lines.size()) * px * kLineSpacing > screen.h + 1.0f) lines.clear();
    return wrapped_.emplace(std::move(key), std::move(lines)).first->second;
}

// Letters are built from square cells of whole pixels: size 30 gives cells of 3. If that makes the
// text 240 wide in a space of 160, the cell drops to floor(3 * 160 / 240) = 2, but never below 1,
// so long texts may overflow. The squares are gathered first and filled in one call.
void SdlRenderer::DrawBitmapText(Rect s, std::string_view text, int pixelSize, Color c,
                                 TextAlign align, int caret) {
    float cell = std::max(1.0f, std::floor(pixelSize / 9.0f));
    float width = BitmapFont::Width(text, cell);
    if (s.w >= 1.0f && width > s.w) {
        cell = std::max(1.0f, std::floor(cell * s.w / width));
        width = BitmapFont::Width(text, cell);
    }
    float x = s.x + (s.w - width) * 0.5f;
    if (align == TextAlign::Left) x = s.x;
    if (align == TextAlign::Right) x = s.x + s.w - width;
    const float y = s.y + (s.h - BitmapFont::kGlyphHeight * cell) * 0.5f;
    std::vector<SDL_FRect> cells;
    BitmapFont::Draw(text, std::round(x), std::round(y), cell,
                     [&](float cx, float cy, float cw, float ch) {
                         cells.push_back({cx, cy, cw, ch});
                     });
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectsF(renderer_, cells.data(), static_cast<int>(cells.size()));
    if (caret >= 0) {
        const std::size_t at = std::min(static_cast<std::size_t>(caret), text.size());
        DrawCaret(s, x + BitmapFont::Width(text.substr(0, at), cell),
                  BitmapFont::kGlyphHeight * cell * 1.2f, c);
    }
}

// Runs between frames, when no cached entry is in use. A picture last drawn at frame 100 survives
// the sweep at 660 and goes at 720, the first one more than 600 frames later. Each predicate
// destroys the texture itself, as erasing the entry wouldn't.
void SdlRenderer::Evict() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        std::erase_if(it->second, [this](const Sized& s) {
            if (frame_ - s.lastUsed <= kKeepPictureFrames) return false;
            if (s.texture) SDL_DestroyTexture(s.texture);
            return true;
        });
        it = it->second.empty() ? pictures_.erase(it) : std::next(it);
    }
    // Uploads are kept while their picture is; replaced or removed ones are let go.
    std::erase_if(uploads_, [this](const auto& entry) {
        const Resources::Picture* p = resources_ ? resources_->FindPicture(entry.first) : nullptr;
        if (p && p->pixels && p->revision == entry.second.revision) return false;
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

}  // namespace qv
