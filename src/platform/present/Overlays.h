#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Engine.h"

namespace qv {

struct AdOverlay;

// What a backend shows over the game: a message toast and the simulated advert's screen, laid
// out once as draw-list commands for every backend to paint after the game's own list. The
// texts the commands point at live here until the next call.
class Overlays {
  public:
    // A text's width in canvas pixels at a font size in canvas pixels, as the backend draws it.
    using Measure = std::function<float(std::string_view text, float size)>;

    // The toast in canvas units: its bottom edge, widest extent, text size and padding.
    static constexpr float kToastBottom = 1700.0f;  // the bottom bar starts at 1730
    static constexpr float kToastWidth = 960.0f;
    static constexpr float kToastTextSize = 44.0f;
    static constexpr float kToastPadX = 36.0f;
    static constexpr float kToastPadY = 22.0f;
    static constexpr float kToastLineHeight = kToastTextSize * 1.3f;

    // A panel just above the bottom bar, as wide as its longest line, the message wrapped to
    // the canvas. Nothing for an empty message.
    void AddToast(DrawList& d, std::string_view message, const Measure& measure);
    // The wrapping is kept while the message stays the same; a backend whose text sizes
    // changed (a resized window) forgets it.
    void Remeasure() { toastText_.clear(); }

    // The advert screen over everything, the game hidden below it: its backdrop fills
    // `screen` (what the window shows of the canvas). Nothing when it is not up.
    void AddAdvert(DrawList& d, const AdOverlay& advert,
                   Rect screen = {0, 0, Engine::kCanvasWidth, Engine::kCanvasHeight});

  private:
    std::string toastText_;
    std::vector<std::string> toastLines_;
    float toastWidth_ = 0.0f;
    std::string countdown_;
    std::string caption_;
};

}  // namespace qv
