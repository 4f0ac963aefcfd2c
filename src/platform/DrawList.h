#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace qv {

enum class TextAlign : std::uint8_t { Left, Centre, Right };

// A renderer-independent list of what one frame shows, back to front. Texts and picture
// names point into the components' own strings and are valid until the next frame.
// A Clip command says where the commands after it may paint: only inside its rect, until the
// next Clip (kEverywhere: no limit but the screen's).
struct DrawCommand {
    enum class Kind : std::uint8_t { Fill, Picture, Text, Gradient, Clip };
    Kind kind = Kind::Fill;
    Rect rect;
    Color color;
    Color color2;              // Gradient: bottom colour
    std::string_view picture;  // Picture: resource name
    std::string_view text;     // Text: UTF-8
    float fontSize = 0.0f;     // Text: canvas pixels
    TextAlign align = TextAlign::Centre;
    int caret = -1;  // Text: a text cursor before this byte of `text` (-1: none)
};

class DrawList {
  public:
    static constexpr Rect kEverywhere{-1e9f, -1e9f, 2e9f, 2e9f};

    void Clear() {
        commands_.clear();
        clips_.clear();
    }
    void Fill(Rect r, Color c) {
        commands_.push_back({DrawCommand::Kind::Fill, r, c, {}, {}, {}, 0, {}});
    }
    void Gradient(Rect r, Color top, Color bottom) {
        commands_.push_back({DrawCommand::Kind::Gradient, r, top, bottom, {}, {}, 0, {}});
    }
    void Picture(Rect r, std::string_view name, Color tint) {
        commands_.push_back({DrawCommand::Kind::Picture, r, tint, {}, name, {}, 0, {}});
    }
    void Text(Rect r, std::string_view text, float size, Color c, TextAlign align, int caret = -1) {
        commands_.push_back({DrawCommand::Kind::Text, r, c, {}, {}, text, size, align, caret});
    }
    // Limits what follows to `r` within the clip already in force, until the matching PopClip.
    void PushClip(Rect r) {
        if (!clips_.empty()) r = Intersect(r, clips_.back());
        clips_.push_back(r);
        commands_.push_back({DrawCommand::Kind::Clip, r, {}, {}, {}, {}, 0, {}});
    }
    void PopClip() {
        if (clips_.empty()) return;
        clips_.pop_back();
        const Rect r = clips_.empty() ? kEverywhere : clips_.back();
        commands_.push_back({DrawCommand::Kind::Clip, r, {}, {}, {}, {}, 0, {}});
    }
    const std::vector<DrawCommand>& commands() const { return commands_; }

  private:
    static Rect Intersect(Rect a, Rect b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    std::vector<DrawCommand> commands_;
    std::vector<Rect> clips_;  // the clips in force, innermost last; kept between frames
};

}  // namespace qv
