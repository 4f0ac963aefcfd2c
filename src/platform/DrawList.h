#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace qv {

enum class TextAlign : std::uint8_t { Left, Centre, Right };

// A renderer-independent list of what one frame shows, back to front. Texts and picture
// names point into the components' own strings and are valid until the next frame.
struct DrawCommand {
    enum class Kind : std::uint8_t { Fill, Picture, Text, Gradient };
    Kind kind = Kind::Fill;
    Rect rect;
    Color color;
    Color color2;              // Gradient: bottom colour
    std::string_view picture;  // Picture: resource name
    std::string_view text;     // Text: UTF-8
    float fontSize = 0.0f;     // Text: canvas pixels
    TextAlign align = TextAlign::Centre;
};

class DrawList {
  public:
    void Clear() { commands_.clear(); }
    void Fill(Rect r, Color c) {
        commands_.push_back({DrawCommand::Kind::Fill, r, c, {}, {}, {}, 0, {}});
    }
    void Gradient(Rect r, Color top, Color bottom) {
        commands_.push_back({DrawCommand::Kind::Gradient, r, top, bottom, {}, {}, 0, {}});
    }
    void Picture(Rect r, std::string_view name, Color tint) {
        commands_.push_back({DrawCommand::Kind::Picture, r, tint, {}, name, {}, 0, {}});
    }
    void Text(Rect r, std::string_view text, float size, Color c, TextAlign align) {
        commands_.push_back({DrawCommand::Kind::Text, r, c, {}, {}, text, size, align});
    }
    const std::vector<DrawCommand>& commands() const { return commands_; }

  private:
    std::vector<DrawCommand> commands_;
};

}  // namespace qv
