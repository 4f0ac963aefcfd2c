#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
#include "platform/present/TextWrap.h"

typedef struct _TTF_Font TTF_Font;

namespace qv {

// Text labels as textures, rendered once in white and tinted when drawn, so a label that does
// not change costs one lookup per frame. Textures unused for a while are let go.
class TextCache {
  public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 512;
    // Frames a texture may go unused before it is let go.
    static constexpr std::uint64_t kKeepFrames = 300;

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // False when the font cannot be opened; the cache then has no font.
    bool OpenFont(const std::string& path);
    bool HasFont() const { return !fontPath_.empty(); }

    // White text at a pixel size (newlines break lines); no texture for empty or blank text,
    // without a font, or when rendering fails.
    Texture Get(std::string_view text, int pixelSize);
    // The width in pixels of one line of text at a pixel size; 0 without a font.
    int Width(std::string_view text, int pixelSize);
    // A new white surface of the text for composing pictures; the caller frees it.
    SDL_Surface* RenderSurface(std::string_view text, int pixelSize);

    // Closes the font sizes opened so far (a resized window needs others); textures stay.
    void CloseSizes();
    // Call once per painted frame.
    void EndFrame();
    void Clear();

    // Textures made since the cache was created: an unchanged frame adds none.
    std::uint64_t texturesCreated() const { return created_; }
    std::size_t size() const;

  private:
    struct Sized {
        int pixelSize;
        Texture texture;
        std::uint64_t lastUsed;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };

    TTF_Font* Font(int pixelSize);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, std::vector<Sized>, Hash, std::equal_to<>> entries_;
    std::uint64_t frame_ = 0;
    std::uint64_t created_ = 0;
};

}  // namespace qv
