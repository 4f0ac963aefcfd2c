#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace qv {

class Engine;
struct Letterbox;

// The page's real text input, laid over the field being edited so that the phone's keyboard,
// its composition and paste reach the game. The input holds the whole text; each frame the
// field takes what it allows (its cap, no control characters) and the input is told when
// that is less. The canvas draws the text, caret and count; the input is see-through.
class WebTextInput {
  public:
    enum class Key { Submit = 0, End = 1 };

    // From the page, between frames: the input's whole text with its caret (in characters),
    // and Return or the input left.
    void OnInput(std::string value, int caretCharacters);
    void OnKey(Key key);

    // Before the frame: what the page sent goes to the field being edited.
    void Apply(Engine& engine);
    // After the frame: the input follows the field being edited (`box` maps it to the page),
    // and goes when the editing ends or the page is hidden.
    void Follow(Engine& engine, const Letterbox& box, bool hidden);
    // Whether a canvas point lies on a text field.
    static bool FieldAt(const Engine& engine, Vec2 canvas);

  private:
    struct Typed {
        std::string value;
        int caret = 0;
    };
    std::vector<Typed> typed_;  // since the last frame; the latest wins
    std::vector<Key> keys_;
    std::uint64_t over_ = 0;  // the object of the field the input lies over
    Rect rect_;               // where, in device pixels
};

}  // namespace qv
