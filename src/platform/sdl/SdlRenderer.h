#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Math.h"
#include "platform/present/ArtBook.h"
#include "platform/present/DrawListPainter.h"
#include "platform/present/Letterbox.h"
#include "platform/present/Overlays.h"
#include "platform/sdl/TextCache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace qv {

struct AdOverlay;
class Log;
class Resources;

// Paints the engine's draw list with an SDL renderer: the portrait canvas letterboxed into the
// output, texts from a cached font, pictures built once per size from the art book. Pictures
// the game drew itself (with pixels in the resources) are uploaded once at their own size and
// scaled as they are copied; a replaced picture is uploaded again when next drawn.
class SdlRenderer : public DrawListPainter {
  public:
    struct FontPaths {
        std::string text;   // a sans-serif TrueType font
        std::string emoji;  // a colour emoji font with a bitmap strike
    };
    // QV_FONT and QV_EMOJI_FONT when set, else the usual Debian locations.
    static FontPaths DefaultFontPaths();
    // The colour emoji font has one bitmap strike; other sizes do not open.
    static constexpr int kEmojiStrike = 109;

    struct Stats {
        std::uint64_t textTextures = 0;     // made since start
        std::uint64_t pictureTextures = 0;  // made since start
        std::size_t cachedTexts = 0;
        std::size_t cachedPictures = 0;
        std::size_t commands = 0;  // in the last painted list
    };

    SdlRenderer(SDL_Renderer* renderer, Log* log);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Opens both fonts; each one missing is one log line and a plain fallback.
    void OpenFonts(const FontPaths& paths);
    bool hasTextFont() const { return text_.HasFont(); }
    bool hasEmojiFont() const { return emoji_ != nullptr; }

    void SetLog(Log* log) { log_ = log; }
    void SetArt(ArtBook art);
    // Where pictures with pixels of their own are found; null: none are.
    void SetPictures(const Resources* resources) { resources_ = resources; }
    void SetOutputSize(int width, int height);
    const Letterbox& letterbox() const { return box_; }

    // Clears the output and paints the list; pictures and texts are clipped to the canvas.
    void Paint(const DrawList& list);
    // Repaints only canvas rectangles `rects` of the list, over the frame painted last (on the
    // software path the window keeps it; otherwise the kept frame does).
    void PaintDamage(const DrawList& list, const std::vector<Rect>& rects);
    // The output rectangles the last Paint or PaintDamage changed.
    using PixelRect = qv::PixelRect;
    const std::vector<PixelRect>& repainted() const { return repainted_; }
    // Paints each frame into a texture kept between frames and copies it to the output: what
    // a GPU path needs to repaint part of a frame, since its back buffer is not kept.
    void SetKeepFrame(bool keep);
    bool keepsFrame() const { return keepFrame_; }
    // Paints the list over what is painted already, within the canvas.
    void PaintOver(const DrawList& list);
    // The message toast and the advert screen (after Paint, before presenting).
    void PaintMessage(std::string_view message);
    void PaintAdvert(const AdOverlay& advert);
    // A text's width in canvas pixels, as this renderer draws it at `size`.
    float MeasureText(std::string_view text, float size);

    Stats stats() const;

  private:
    struct Sized {
        int width;
        int height;
        SDL_Texture* texture;  // null: the name has no art, drawn as a plain colour
        std::uint64_t lastUsed;
        bool opaque;  // every pixel solid: copied without blending when drawn untinted
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    using PictureMap = std::unordered_map<std::string, std::vector<Sized>, Hash, std::equal_to<>>;
    struct Uploaded {
        SDL_Texture* texture;
        std::uint64_t revision;  // of the resource picture it was made from
    };

    bool Clip(Rect r) override;
    bool SolidPicture(std::string_view name) const override;
    // The kept frame as the target (made at the output's size), or the output itself.
    bool BeginFrame();
    void EndFrame();
    void Repaint(const DrawList& list, const PixelRect& area);
    void Fill(Rect r, Color c) override { DrawFill(r, c); }
    void Picture(Rect r, std::string_view name, Color tint) override { DrawPicture(r, name, tint); }
    void Gradient(Rect r, Color top, Color bottom) override { DrawGradient(r, top, bottom); }
    void Text(Rect r, std::string_view text, float size, Color c, TextAlign align,
              int caret) override {
        DrawText(r, text, size, c, align, caret);
    }
    // Limits painting to canvas rectangle `r` within the canvas's screen pixels; false when
    // nothing of it is left.
    bool SetClip(Rect r, int cx, int cy, int cw, int ch);
    void DrawFill(Rect r, Color c);
    void DrawPicture(Rect r, std::string_view name, Color tint);
    // True when the resources hold pixels for `name` (drawn, or not when they cannot upload).
    bool DrawPixels(Rect r, std::string_view name, Color tint);
    void DrawGradient(Rect r, Color top, Color bottom);
    void DrawText(Rect r, std::string_view text, float size, Color c, TextAlign align,
                  int caret = -1);
    void DrawBitmapText(Rect r, std::string_view text, int pixelSize, Color c, TextAlign align,
                        int caret = -1);
    // A text cursor at `x` (screen pixels) on a line of `lineHeight` centred in `s`.
    void DrawCaret(const Rect& s, float x, float lineHeight, Color c);
    // The lines of a text too wide for one line of its rectangle, wrapped at `px` pixels;
    // empty when they would not fit its height either. Kept between frames.
    const std::vector<std::string>& Wrapped(const Rect& screen, std::string_view text, int px);
    void CopyTinted(SDL_Texture* t, int x, int y, int w, int h, Color tint, bool opaque = false);

    // The picture texture of `key` at a size, if made before; Store takes over `surface`
    // (which may be null: the name is then remembered as having no art).
    Sized* FindCached(std::string_view key, int w, int h);
    Sized& Store(std::string_view key, int w, int h, SDL_Surface* surface);
    // Making pictures from the art (SdlPictureArt.cpp).
    SDL_Surface* ComposeTile(const PictureArt& art, int w, int h);
    SDL_Surface* ComposeGlyph(const PictureArt& art, int w, int h);
    SDL_Surface* ComposeEra(const PictureArt& art, int w, int h);
    SDL_Surface* ComposeShape(const PictureArt& art, int w, int h);
    void StampNumber(SDL_Surface* s, int number, Rect area, Color c);
    SDL_Surface* EmojiSurface(const std::string& glyph);
    void Evict();
    void DropUploads();

    SDL_Renderer* renderer_;
    Log* log_;
    TextCache text_;
    TTF_Font* emoji_ = nullptr;
    std::map<std::string, SDL_Surface*> emojiSurfaces_;  // strike-size renders, by glyph
    ArtBook art_;
    Letterbox box_;
    struct {
        int x, y, w, h;
    } canvas_{};  // the canvas in output pixels, while a list is painted
    PictureMap pictures_;
    const Resources* resources_ = nullptr;
    std::unordered_map<std::string, Uploaded, Hash, std::equal_to<>> uploads_;
    static constexpr int kMaxTintsPerPicture = 8;
    std::string tintKey_;  // reused: a tinted picture's key holds its tint
    std::map<std::string, int, std::less<>> tints_;  // tints made so far, by picture name
    Overlays overlays_;
    DrawList overlay_;  // reused: the overlays' commands
    std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> wrapped_;
    std::vector<PixelRect> repainted_;
    bool keepFrame_ = false;
    SDL_Texture* kept_ = nullptr;  // the kept frame
    int keptWidth_ = 0, keptHeight_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t pictureTextures_ = 0;
    std::size_t lastCommands_ = 0;
};

}  // namespace qv
