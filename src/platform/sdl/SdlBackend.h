#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/GameHost.h"
#include "platform/Math.h"
#include "platform/ScreenCapture.h"
#include "platform/ZlibDeflater.h"
#include "platform/net/CurlRestClient.h"
#include "platform/present/FrameDamage.h"
#include "platform/sdl/DesktopAdService.h"
#include "platform/sdl/DesktopShareSheet.h"
#include "platform/sdl/SdlAudioService.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlRenderer.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace qv {

// The desktop backend: one resizable portrait window painted with an SDL renderer. The mouse
// acts as one finger (no hover: moves are sent only while the button is held), touch screens
// use their first finger. Drawing pauses while the window is hidden or minimised. A touch
// interrupted by the system (focus lost, hidden, sent to the background, its device gone)
// is cancelled, never released where the finger last was.
//
// Per frame: PumpEvents(), host.Frame(dt), then Present(). A frame whose draw list is the one
// shown last is neither painted nor presented, unless the window asked for it (shown,
// exposed, resized, restored, focused) or a message or advert is over the game. Otherwise
// only what changed is repainted (FrameDamage): on the software path into the window's own
// surface, of which only those rectangles are sent to the screen; on OpenGL into a frame
// kept in a texture. A message or advert over the game, or the window's request, makes a
// full paint. Capture()
// reads the frame of the current host.Frame (painting a skipped one then), so it works from
// end-of-frame sequences and between Frame and Present. Attach again after every host Start
// or Restart (each makes a new engine).
//
// Adverts are simulated (DesktopAdService): a shown advert covers the game, which keeps
// running below it, and takes every touch until it is closed; a touch the game held when it
// came up is cancelled. The profile database is reached over the network (CurlRestClient),
// its install secret kept in the host's store. Sound goes through one SDL audio device
// (SdlAudioService), silent while the window is hidden or minimised.
class SdlBackend final : public ScreenCapture {
  public:
    struct Options {
        int width = 540;
        int height = 960;
        // SDL_RENDER_DRIVER=software does the same. Without either, an OpenGL that is itself a
        // software rasteriser is not used: the software renderer paints for less.
        bool softwareRenderer = false;
        bool forceGl = false;  // OpenGL whatever it is (unless software is asked for too)
        bool vsync = true;
        bool noAds = false;    // every advert load fails, as with no fill
        bool noAudio = false;  // no audio device is opened: the game is silent
        std::string title = "Quorvane";
        SdlRenderer::FontPaths fonts = SdlRenderer::DefaultFontPaths();
    };

    // Nothing, with the reason in `error`, when SDL, the window or the renderer cannot be made.
    static std::unique_ptr<SdlBackend> Create(const Options& options, std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    BackendServices services();
    // Binds the host's engine (presenter, screen size, picture art); opens the fonts the
    // first time, logging each one that is missing.
    void Attach(GameHost& host);

    // Handles every pending window and input event. False once the window was closed.
    bool PumpEvents();
    void HandleEvent(const SDL_Event& event);
    // Paints the message and the advert screen over the frame painted since the last Present,
    // once per frame; Present does it too. Capture afterwards to see them.
    void PaintOverlays();
    // Shows the frame painted since the last Present (with any message and advert over it).
    // False when there was nothing new to show.
    bool Present();
    // The next frame is painted whatever its draw list (the window's picture was lost).
    void RequestPaint() { redraw_ = true; }
    // Waits up to `seconds` for the next window or input event, leaving it queued.
    void WaitForEvent(double seconds);
    bool Capture(RgbImage& out) override;

    // A toast over the game, just above its bottom bar, for a few seconds.
    void ShowMessage(std::string text, double seconds = 4.0);

    bool quitRequested() const { return quit_; }
    bool drawingPaused() const { return paused_; }
    bool vsync() const { return vsync_; }
    // Painting with SDL's software renderer (asked for, or chosen over a software OpenGL).
    bool softwarePath() const { return software_; }
    // Counts of frames painted in part, for tests: the rest of the painted ones were full.
    std::uint64_t partialFrames() const { return partial_; }
    // Counts, for tests and the idle pacing: frames presented, frames whose painting was
    // skipped as unchanged, events handled.
    std::uint64_t presentedFrames() const { return presented_; }
    std::uint64_t skippedFrames() const { return skipped_; }
    std::uint64_t eventsHandled() const { return events_; }
    SdlRenderer& renderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return sdl_; }
    // Window coordinates (SDL's, as in mouse events) to canvas pixels.
    Vec2 WindowToCanvas(float x, float y) const;

    // Whether a touch device is still attached; SDL's device list unless a test sets another.
    std::function<bool(std::int64_t device)> touchDeviceListed = TouchDeviceListed;

    DesktopAdService ads;
    CurlRestClient rest;
    DesktopShareSheet share;
    SdlAudioService audio;
    SdlClipboard clipboard;
    ZlibDeflater deflate;

  private:
    enum class Finger { None, Mouse, Touch };

    SdlBackend() = default;
    bool OpenWindow(const Options& options, std::string& error);
    // The name of the OpenGL renderer SDL gets when it is a software rasteriser, else "".
    static std::string SoftwareRasteriser();
    void RefreshOutputSize();
    void OnDrawList(const DrawList& list);
    bool OverlaysShowing() const;
    void SetPaused(bool paused);
    bool Press(Vec2 canvas);
    void Move(Vec2 canvas);
    void Release();
    // Ends the touch without an up, click or end of drag: it was interrupted, not let go.
    void Cancel();
    // Typed text, editing keys and paste go to the field being edited; SDL's text input (and
    // with it an on-screen keyboard where there is one) is on only while there is such a field.
    void Key(const SDL_Event& e);
    void FollowTextFocus();
    static bool TouchDeviceListed(std::int64_t device);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    GameHost* host_ = nullptr;
    bool fontsOpen_ = false;
    SdlRenderer::FontPaths fonts_;
    bool vsync_ = false;
    bool quit_ = false;
    bool paused_ = false;
    bool painted_ = false;
    bool overlaysPainted_ = false;
    FrameDamage damage_;  // against the draw list last painted
    bool software_ = false;
    bool presentPartial_ = false;  // only the renderer's repainted rectangles are new
    std::string startNote_;        // said in the log at the first Attach
    std::uint64_t partial_ = 0;
    bool redraw_ = true;          // the window needs a paint whatever the list
    bool overlaysShown_ = false;  // the last presented frame had a message or advert on it
    bool skippedThisFrame_ = false;
    std::uint64_t presented_ = 0;
    std::uint64_t skipped_ = 0;
    std::uint64_t events_ = 0;
    Finger finger_ = Finger::None;
    // The finger went down on the advert screen: its moves and release are the advert's.
    bool onAdvert_ = false;
    bool advertPressOnClose_ = false;
    Vec2 advertFinger_;
    bool pressedThisPump_ = false;  // a press went to the engine since the last PumpEvents
    bool releasePending_ = false;   // a release held back for the next frame
    std::int64_t touchId_ = 0;
    std::int64_t touchDevice_ = 0;
    bool touchDeviceWasListed_ = false;
    bool textInput_ = false;
    std::string message_;
    std::uint64_t messageUntil_ = 0;  // SDL ticks
    std::string audioError_;          // why there is no sound, for the log
};

}  // namespace qv
