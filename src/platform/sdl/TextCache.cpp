/*
 * Turns strings into white textures through SDL_ttf and keeps them by text and pixel size, opening
 * the font once per size on demand. A miss in Get goes through RenderSurface and Font to a new
 * texture, while a hit only stamps the entry with the current frame. EndFrame advances that frame
 * count and drops entries that went unused too long. The cache owns its fonts and textures, so it
 * must be destroyed before the renderer and before SDL_ttf shuts down.
 */
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv {

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextCache::~TextCache() {
    Clear();
    CloseSizes();
}

bool TextCache::OpenFont(const std::string& path) {
    CloseSizes();
    // Entries hold the old font's look, and blanks remembered while no font was open; both must
    // go.
    Clear();
    fontPath_.clear();
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 32);
    if (!probe) return false;
    // The probe becomes the size 32 entry, so Font(32) does not open the file again.
    fonts_[32] = probe;
    fontPath_ = path;
    return true;
}

TTF_Font* TextCache::Font(int pixelSize) {
    if (fontPath_.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (font) TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    fonts_[pixelSize] = font;  // a failure is remembered too, so it is not retried every frame
    return font;
}

int TextCache::Width(std::string_view text, int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    if (!font || text.empty()) return 0;
    const std::string z(text);
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, z.c_str(), &w, &h) == 0 ? w : 0;
}

SDL_Surface* TextCache::RenderSurface(std::string_view text, int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    if (!font || text.find_first_not_of(" \t\r\n") == std::string_view::npos) return nullptr;
    const std::string z(text);  // the renderer wants a terminated string
    const SDL_Color white{255, 255, 255, 255};
    // Wrapping at width 0 breaks only at the text's own newlines.
    return z.find('\n') == std::string::npos
               ? TTF_RenderUTF8_Blended(font, z.c_str(), white)
               : TTF_RenderUTF8_Blended_Wrapped(font, z.c_str(), white, 0);
}

// The texture stays the cache's: callers must not destroy it or hold it past a later EndFrame or
// Clear.
TextCache::Texture TextCache::Get(std::string_view text, int pixelSize) {
    // Clamped as in Font, so that requests for 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    auto it = entries_.find(text);
    if (it != entries_.end()) {
        for (Sized& s : it->second) {
            if (s.pixelSize != pixelSize) continue;
            s.lastUsed = frame_;
            return s.texture;
        }
    }
    Texture t;
    // RenderSurface leaves entries_ alone, so the iterator found above still holds for the
    // insertion below.
    if (SDL_Surface* surface = RenderSurface(text, pixelSize)) {
        t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        t.width = surface->w;
        t.height = surface->h;
        SDL_FreeSurface(surface);
        if (t.texture) {
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            ++created_;
        }
    }
    // Text that cannot be drawn is remembered as such, so it costs nothing next frame either.
    if (it == entries_.end()) it = entries_.emplace(std::string(text), std::vector<Sized>{}).first;
    it->second.push_back({pixelSize, t, frame_});
    return t;
}

void TextCache::CloseSizes() {
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
    // Remembered failures go too, so those sizes are tried again.
    fonts_.clear();
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto& sizes = it->second;
        // With sweeps every 60 frames, a texture last used at frame 10 survives frame 300 (290
        // unused) and goes at 360 (350 unused).
        std::erase_if(sizes, [this](const Sized& s) {
            if (frame_ - s.lastUsed <= kKeepFrames) return false;
            if (s.texture.texture) SDL_DestroyTexture(s.texture.texture);
            return true;
        });
        it = sizes.empty() ? entries_.erase(it) : std::next(it);
    }
}

void TextCache::Clear() {
    for (auto& [text, sizes] : entries_)
        for (Sized& s : sizes)
            if (s.texture.texture) SDL_DestroyTexture(s.texture.texture);
    entries_.clear();
}

std::size_t TextCache::size() const {
    std::size_t n = 0;
    // Counts each size of a text, including entries that hold no texture.
    for (const auto& [text, sizes] : entries_) n += sizes.size();
    return n;
}

}  // namespace qv
