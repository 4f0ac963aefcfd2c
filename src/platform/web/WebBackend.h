#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DrawList.h"
#include "platform/FramePacer.h"
#include "platform/GameHost.h"
#include "platform/Math.h"
#include "platform/ScreenCapture.h"
#include "platform/present/FrameDamage.h"
#include "platform/present/Overlays.h"
#include "platform/web/CanvasPainter.h"
#include "platform/web/WebAdService.h"
#include "platform/web/WebAudioService.h"
#include "platform/web/WebClipboard.h"
#include "platform/web/WebDeflater.h"
#include "platform/web/WebRestClient.h"
#include "platform/web/WebShareSheet.h"
#include "platform/web/WebTextInput.h"

namespace qv {

// The browser backend: one canvas filling the page, painted with Canvas2D on the browser's
// animation frames. Pointer events (touch-action: none) follow one finger; the mouse is a
// finger too. A hidden or closed page saves at once, since a phone may end a background tab
// without warning; a touch the system took (pointercancel, page hidden) is cancelled.
//
// Per frame: Frame(dt) hands the typed text and the touches gathered since the last frame to
// the game (held while a frame is held back for its bitmaps), runs the host frame and paints (the
// game, then the message toast and the advert over it), then lays the page's text input over the
// field being edited. Only what changed since the last frame is painted (FrameDamage); a message or
// advert over the game, or a canvas that changed size, makes a whole paint.
//
// The loop sleeps: once the picture has stood still for a while with no input, no animation
// frame is asked for until the engine's next timer, a message's or advert's next change, or
// the page's input, size or visibility wakes it (NextFrameIn). The time slept is then played
// in short sub-steps before the frame that shows it (CatchUp), so game time stays exact.
// While only calm motion moves (FramePacer), with no touch for a while, frames come at the
// calm pace: every other animation frame is not asked for.
class WebBackend final : public ScreenCapture {
  public:
    WebBackend();
    // Takes the page's canvas and events: a task of its own after the program's load.
    void StartPage();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    BackendServices services();
    // Binds the host's engine; again after every Start or Restart.
    void Attach(GameHost& host);
    void Frame(float dt);
    // Plays `seconds` of game time in short steps without painting (time the loop slept).
    void CatchUp(double seconds);
    // After a frame: seconds until the next one is wanted (0: the next animation frame), or
    // infinity when only input, a resize or the page being shown again should wake the loop.
    // Negative at the calm pace: the next animation frame after that many seconds.
    double NextFrameIn();
    // Something from the page that may change what the game shows.
    void NoteInput() { ++inputs_; }
    bool hidden() const { return hidden_; }
    bool Capture(RgbImage& out) override;
    void ShowMessage(std::string text, double seconds = 4.0);

    // From the page.
    enum class PointerKind { Down = 0, Move = 1, Up = 2, Cancel = 3 };
    void OnPointer(PointerKind kind, float x, float y);
    enum class Lifecycle { Hidden = 0, Visible = 1, PageHide = 2, Online = 3, Offline = 4 };
    void OnLifecycle(Lifecycle event);
    // The canvas's new size and its safe-area insets, in device pixels.
    void OnResize(int width, int height, Letterbox::Insets safe = {});
    // Whether a touch released at this page point (device pixels) lands on a text field, so
    // the page can focus its input while the touch still counts as the player's.
    bool TextFieldAt(float x, float y) const;

    // For tests: an object's rectangle on the canvas in device pixels as JSON ("null" when
    // there is none), and a store key's value as text.
    std::string ProbeObject(std::string_view path) const;
    std::string ProbeKey(std::string_view key) const;
    // A component's readable field (the first component of that type) as JSON.
    std::string ProbeField(std::string_view component, std::string_view field) const;
    // Whether the last painted frame drew this text, the game's or the backend's own: its
    // caret's byte (-1 without one), else -2.
    int ProbeDrawn(std::string_view text) const;

    CanvasPainter& painter() { return painter_; }
    // For tests: when the last frame was painted only where it changed, paints it whole and
    // returns how many canvas pixels that changed (0: the same picture); -1 otherwise.
    int CheckPartialPaint();
    WebAdService ads;
    WebRestClient rest;
    WebShareSheet share;
    WebTextInput text;
    WebAudioService audio;
    WebClipboard clipboard;
    WebDeflater deflate;

  private:
    struct PointerEvent {
        PointerKind kind;
        Vec2 screen;
    };
    void Pump();
    bool Press(Vec2 canvas);
    void Release();
    void Cancel();
    void Paint(const DrawList& list);
    void AddOverlays(DrawList& out);
    // The engine lays out for what the canvas shows: more above and below on a tall screen.
    void ShareScreenWithEngine();

    GameHost* host_ = nullptr;
    CanvasPainter painter_;
    DrawList overlay_;
    std::vector<PointerEvent> queue_;
    bool fingerDown_ = false;
    bool onAdvert_ = false;
    bool advertPressOnClose_ = false;
    Vec2 advertFinger_;
    bool pressedThisPump_ = false;
    bool releasePending_ = false;
    bool hidden_ = false;
    bool firstFrame_ = true;
    std::string message_;
    double messageUntil_ = 0.0;
    Overlays overlays_;
    FrameDamage damage_;
    bool overlaysShown_ = false;  // the last painted frame had a message or advert on it
    bool changed_ = false;        // the last frame painted something
    bool partial_ = false;        // the last frame was painted only where it changed
    int heldFrames_ = 0;          // frames in a row not shown while their bitmaps were made
    int settledFrames_ = 0;       // frames since the last held or building one
    double frameStartMs_ = 0.0;
    FramePacer pacer_;
    Pace motion_ = Pace::None;  // what the last painted frame's motion asked for
    std::uint64_t inputs_ = 0, inputsSeen_ = 0;
};

}  // namespace qv
