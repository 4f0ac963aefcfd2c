/*
 * Lays out a message toast and a simulated advert as draw-list commands, in canvas coordinates.
 * The toast goes through WrapText with the caller's measure, and its lines and widest width are
 * kept in members, so later frames with the same message only place them again. The advert keeps
 * no layout: each call works from the seconds left, the progress and the flags it is given, and
 * its commands are added from back to front.
 */
#include "platform/present/Overlays.h"

#include <algorithm>

#include "platform/AdSimulation.h"
#include "platform/Engine.h"
#include "platform/present/TextWrap.h"

namespace qv {

void Overlays::AddToast(DrawList& d, std::string_view message, const Measure& measure) {
    if (message.empty()) return;
    // Measuring is repeated only for a new message. Remeasure empties toastText_, which no
    // non-empty message equals, so the next toast is wrapped afresh.
    if (message != toastText_) {
        toastText_.assign(message);
        auto width = [&measure](std::string_view line) { return measure(line, kToastTextSize); };
        toastLines_ = WrapText(message, kToastWidth - 2 * kToastPadX, width);
        toastWidth_ = 0.0f;
        for (const std::string& line : toastLines_)
            toastWidth_ = std::max(toastWidth_, width(line));
    }
    // A message made only of newlines wraps to no lines and gets no panel.
    if (toastLines_.empty()) return;

    const float w = std::min(kToastWidth, toastWidth_ + 2 * kToastPadX);
    const float h = kToastLineHeight * static_cast<float>(toastLines_.size()) + 2 * kToastPadY;
    const Rect panel{(Engine::kCanvasWidth - w) * 0.5f, kToastBottom - h, w, h};
    d.Picture(panel, "ui-round-28", {18, 18, 28, 235});
    for (std::size_t i = 0; i < toastLines_.size(); ++i) {
        const Rect line{panel.x + kToastPadX,
                        panel.y + kToastPadY + kToastLineHeight * static_cast<float>(i),
                        panel.w - 2 * kToastPadX, kToastLineHeight};
        d.Text(line, toastLines_[i], kToastTextSize, {255, 255, 255, 255}, TextAlign::Centre);
    }
}

// Only the backdrop follows `screen`; the rest sits at fixed places in the layout, the video box
// and the bar with equal margins left and right.
void Overlays::AddAdvert(DrawList& d, const AdOverlay& advert, Rect screen) {
    if (!advert.visible()) return;
    const bool rewarded = advert.kind == AdOverlay::Kind::Rewarded;
    const bool counting = advert.secondsLeft > 0;
    const Color white{255, 255, 255, 255};
    const Color dim{170, 176, 196, 255};
    const Color gold{250, 198, 64, 255};

    // Texts are large enough to read on a phone held at arm's length.
    d.Fill(screen, {14, 16, 26, 255});
    d.Text({90, 260, 900, 140}, "Advert", 110.0f, dim, TextAlign::Centre);
    const Rect video{90, 480, 900, 700};
    d.Picture(video, "ui-round-40", {40, 46, 72, 255});
    // Kept in a member because the text command outlives this call; it must not change again once
    // the command is added.
    countdown_ = std::to_string(advert.secondsLeft);
    if (counting)
        d.Text(video, countdown_, 360.0f, gold, TextAlign::Centre);
    else
        d.Text(video, rewarded ? "Thank you for watching" : "Thank you", 80.0f, white,
               TextAlign::Centre);

    if (rewarded)
        caption_ = counting ? "Reward in " + countdown_ : "Reward earned";
    else
        caption_ = counting ? "Close in " + countdown_ : "Advert over";
    d.Text({40, 1240, 1000, 160}, caption_, 120.0f, rewarded && !counting ? gold : white,
           TextAlign::Centre);
    const Rect bar{140, 1440, 800, 36};
    d.Picture(bar, "ui-pill", {60, 66, 92, 255});
    // The fill is never shorter than it is high, so its round ends keep their shape: progress 0.02
    // would be 16 wide and is drawn 36 wide, 0.5 is 400. At zero there is no fill.
    if (advert.progress > 0.0f)
        d.Picture({bar.x, bar.y, std::max(bar.h, bar.w * advert.progress), bar.h}, "ui-pill", gold);
    // The warning comes first: a rewarded advert that is still counting shows it even when it can
    // already be closed.
    const char* hint = rewarded && counting ? "Closing now earns nothing"
                       : advert.closable    ? "Tap X to go back to the game"
                                            : "";
    d.Text({40, 1560, 1000, 100}, hint, 64.0f, dim, TextAlign::Centre);

    if (advert.closable) {
        const Rect x = AdSimulation::kCloseRect;
        d.Picture(x, "ui-pill", {240, 242, 250, 255});
        d.Text(x, "X", 100.0f, {20, 22, 34, 255}, TextAlign::Centre);
    }
}

}  // namespace qv
