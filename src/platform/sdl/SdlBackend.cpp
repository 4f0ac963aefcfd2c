#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/RgbImage.h"

namespace qv {

std::unique_ptr<SdlBackend> SdlBackend::Create(const Options& options, std::string& error) {
    // Touch is handled as touch: no mouse events made up from fingers, nor the other way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The software renderer paints into the window surface, which SDL would otherwise show
    // through an OpenGL texture: on a machine without a GPU that costs more than the painting.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software =
        options.softwareRenderer || (driver && SDL_strcasecmp(driver, "software") == 0);
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL could not start its video: ") + SDL_GetError();
        return nullptr;
    }
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->fonts_ = options.fonts;
    bool useGl = !software;
    if (useGl) {
        // Which OpenGL this is, asked of a hidden window of its own: when it is a software
        // rasteriser, the game's window never has OpenGL at all.
        const std::string rasteriser = SoftwareRasteriser();
        if (!rasteriser.empty() && !options.forceGl) {
            useGl = false;
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            b->startNote_ = "OpenGL here is " + rasteriser +
                            ", a software rasteriser: painting with the software renderer "
                            "instead (--gl uses OpenGL all the same)";
        } else if (!rasteriser.empty()) {
            b->startNote_ = "OpenGL here is " + rasteriser + ", a software rasteriser (--gl)";
        }
    }
    if (!b->OpenWindow(options, error)) return nullptr;
    if (useGl) {
        const Uint32 flags =
            SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        b->sdl_ = SDL_CreateRenderer(b->window_, -1, flags);
    }
    if (!b->sdl_) b->sdl_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->sdl_) {
        error = std::string("SDL could not make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(b->sdl_, &info) == 0) {
        b->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        b->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
                       (info.name && SDL_strcasecmp(info.name, "software") == 0);
    }
    b->renderer_ = std::make_unique<SdlRenderer>(b->sdl_, nullptr);
    // A GPU's back buffer is gone after each present: the frame is kept in a texture.
    b->renderer_->SetKeepFrame(!b->software_);
    const Uint32 windowFlags = SDL_GetWindowFlags(b->window_);
    b->paused_ = (windowFlags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    b->RefreshOutputSize();
    b->share.tell = [raw = b.get()](const std::string& text) { raw->ShowMessage(text); };
    b->ads.SetNoFill(options.noAds);
    if (options.noAudio)
        b->audioError_ = "sound is off (--no-audio)";
    else
        b->audio.Open(b->audioError_);
    b->audio.SetSuspended(b->paused_);
    SDL_StopTextInput();  // on until a field asks for it
    return b;
}

bool SdlBackend::OpenWindow(const Options& options, std::string& error) {
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width > 0 ? options.width : 540,
                               options.height > 0 ? options.height : 960,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("SDL could not open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    return true;
}

std::string SdlBackend::SoftwareRasteriser() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!probe) return {};
    SDL_Renderer* renderer = SDL_CreateRenderer(probe, -1, SDL_RENDERER_ACCELERATED);
    std::string found;
    SDL_RendererInfo info{};
    // Only SDL's OpenGL renderers leave a context of theirs current to ask.
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
        std::strncmp(info.name, "opengl", 6) == 0) {
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
        if (name) {
            const std::string said(reinterpret_cast<const char*>(name));
            std::string lower = said;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
                if (lower.find(soft) != std::string::npos) found = said;
        }
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(probe);
    return found;
}

SdlBackend::~SdlBackend() {
    renderer_.reset();  // its textures and fonts go before the renderer and SDL_ttf
    audio.Close();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
}

BackendServices SdlBackend::services() {
    return {&ads, &rest, &share, this, &audio, &clipboard, &deflate};
}

void SdlBackend::Attach(GameHost& host) {
    host_ = &host;
    rest.SetPrefs(&host.prefs());
    // The desktop knows no more of its network than whether the database last answered.
    host.device().networkReachable = rest.Reachable();
    rest.onReachability = [this](bool answered) {
        if (host_) host_->device().networkReachable = answered;
    };
    share.log = &host.log();
    renderer_->SetLog(&host.log());
    if (!fontsOpen_) {
        if (audio.open())
            host.log().Write("Sound on the " + audio.driver() + " audio driver");
        else
            host.log().Write("No sound: " + audioError_);
        if (!startNote_.empty()) host.log().Write(startNote_);
        renderer_->OpenFonts(fonts_);
        fontsOpen_ = true;
    }
    renderer_->SetArt(host.art());
    renderer_->SetPictures(&host.resources());
    RefreshOutputSize();
    host.engine().SetDrawingPaused(paused_);
    // A new engine's first frame is always painted.
    damage_.Invalidate();
    redraw_ = true;
    host.engine().SetPresenter([this](const DrawList& list) { OnDrawList(list); });
}

bool SdlBackend::OverlaysShowing() const {
    return !message_.empty() || ads.Overlay().visible();
}

void SdlBackend::OnDrawList(const DrawList& list) {
    // The overlays change on their own clocks and paint over the frame, so a frame under them
    // is always painted whole, and so is the first one after they went.
    const bool whole = redraw_ || overlaysShown_ || OverlaysShowing();
    if (whole) damage_.Invalidate();
    damage_.SetView(renderer_->letterbox().View());
    const FrameDamage::Kind kind = damage_.Update(list);
    if (kind == FrameDamage::Kind::None) {
        skippedThisFrame_ = true;
        ++skipped_;
        return;
    }
    // Only a kept picture can be painted over: the window's surface, or the kept frame.
    if (kind == FrameDamage::Kind::Partial && (software_ || renderer_->keepsFrame())) {
        renderer_->PaintDamage(list, damage_.rects());
        presentPartial_ = software_;
        ++partial_;
    } else {
        renderer_->Paint(list);
        presentPartial_ = false;
    }
    redraw_ = false;
    painted_ = true;
    overlaysPainted_ = false;
}

void SdlBackend::RefreshOutputSize() {
    redraw_ = true;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    renderer_->SetOutputSize(w, h);
    if (host_) {
        host_->device().screenWidth = w;
        host_->device().screenHeight = h;
        // A window taller than the layout shows more backdrop rather than bars.
        host_->engine().SetScreenSpan(renderer_->letterbox().Span());
    }
}

void SdlBackend::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    redraw_ = true;
    audio.SetSuspended(paused);
    if (paused) Cancel();
    if (!host_) return;
    host_->engine().SetDrawingPaused(paused);
    // Hidden is as far as a desktop game gets to being sent to the background: save now.
    if (paused) host_->Leave();
}

Vec2 SdlBackend::WindowToCanvas(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Letterbox& box = renderer_->letterbox();
    const float sx = ww > 0 ? static_cast<float>(box.outputWidth) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(box.outputHeight) / wh : 1.0f;
    return box.ToCanvas({x * sx, y * sy});
}

bool SdlBackend::Press(Vec2 canvas) {
    // A press on the bars beside the canvas touches nothing, and its moves are not sent.
    if (!host_ || !renderer_->letterbox().Shows(canvas)) return false;
    if (ads.Overlay().visible()) {
        onAdvert_ = true;
        advertFinger_ = canvas;
        advertPressOnClose_ = DesktopAdService::kCloseRect.Contains(canvas);
        return true;
    }
    host_->engine().PointerPress(canvas);
    pressedThisPump_ = true;
    return true;
}

void SdlBackend::Move(Vec2 canvas) {
    if (onAdvert_)
        advertFinger_ = canvas;
    else if (host_)
        host_->engine().PointerMove(renderer_->letterbox().ClampToView(canvas));
}

void SdlBackend::Release() {
    if (onAdvert_) {
        // Like a button: pressed and let go on the close control.
        onAdvert_ = false;
        finger_ = Finger::None;
        if (advertPressOnClose_) ads.TapOverlay(advertFinger_);
        return;
    }
    // A quick click can press and let go between two frames. Its release waits for the next
    // frame, and the events after it with it, so the game sees the touch held once, as it
    // does for a slower tap (a gift box opens on the frame that sees it lifted).
    if (pressedThisPump_) {
        releasePending_ = true;
        return;
    }
    finger_ = Finger::None;
    if (host_) host_->engine().PointerRelease();
}

void SdlBackend::Cancel() {
    releasePending_ = false;
    if (finger_ == Finger::None) return;
    finger_ = Finger::None;
    if (std::exchange(onAdvert_, false)) return;
    if (host_) host_->engine().PointerCancel();
}

bool SdlBackend::TouchDeviceListed(std::int64_t device) {
    for (int i = 0, n = SDL_GetNumTouchDevices(); i < n; ++i)
        if (SDL_GetTouchDevice(i) == device) return true;
    return false;
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
    ++events_;
    switch (e.type) {
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            redraw_ = true;
            break;
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Cancel();  // the system has taken the touch
            audio.SetSuspended(true);
            if (host_) host_->Leave();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            audio.SetSuspended(paused_);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    RefreshOutputSize();
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_EXPOSED:
                    // What the window showed may be gone: paint the next frame whatever it is.
                    redraw_ = true;
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A button let go in another window never comes back to us, and a touch
                    // taken by the system ends without an up: neither is a release here.
                    Cancel();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (finger_ != Finger::None || paused_) break;
            if (Press(
                    WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y))))
                finger_ = Finger::Mouse;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ != Finger::Mouse) break;
            Move(WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (finger_ != Finger::Mouse) break;
            Move(WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            Release();
            break;
        case SDL_TEXTINPUT:
        case SDL_KEYDOWN:
            Key(e);
            break;
        case SDL_FINGERDOWN: {
            if (finger_ != Finger::None || paused_) break;
            const Letterbox& box = renderer_->letterbox();
            if (!Press(
                    box.ToCanvas({e.tfinger.x * box.outputWidth, e.tfinger.y * box.outputHeight})))
                break;
            finger_ = Finger::Touch;
            touchId_ = e.tfinger.fingerId;
            touchDevice_ = e.tfinger.touchId;
            touchDeviceWasListed_ = touchDeviceListed(touchDevice_);
            break;
        }
        case SDL_FINGERMOTION: {
            if (finger_ != Finger::Touch || e.tfinger.fingerId != touchId_) break;
            const Letterbox& box = renderer_->letterbox();
            Move(box.ToCanvas({e.tfinger.x * box.outputWidth, e.tfinger.y * box.outputHeight}));
            break;
        }
        case SDL_FINGERUP: {
            if (finger_ != Finger::Touch || e.tfinger.fingerId != touchId_) break;
            const Letterbox& box = renderer_->letterbox();
            Move(box.ToCanvas({e.tfinger.x * box.outputWidth, e.tfinger.y * box.outputHeight}));
            Release();
            break;
        }
        default:
            break;
    }
}

void SdlBackend::Key(const SDL_Event& e) {
    InputField* field = host_ ? host_->engine().textFocus() : nullptr;
    if (!field) return;
    if (e.type == SDL_TEXTINPUT) {
        field->Type(e.text.text);
        return;
    }
    const bool ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
            field->Backspace();
            break;
        case SDLK_DELETE:
            field->Delete();
            break;
        case SDLK_LEFT:
            field->CaretLeft();
            break;
        case SDLK_RIGHT:
            field->CaretRight();
            break;
        case SDLK_HOME:
            field->CaretHome();
            break;
        case SDLK_END:
            field->CaretEnd();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            field->Submit();
            break;
        case SDLK_ESCAPE:
            field->EndEdit();
            break;
        case SDLK_INSERT:
        case SDLK_v: {
            const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            const bool paste = e.key.keysym.sym == SDLK_v ? ctrl : shift;
            if (!paste) break;
            if (char* clip = SDL_GetClipboardText()) {
                field->Paste(clip);
                SDL_free(clip);
            }
            break;
        }
        default:
            break;
    }
}

void SdlBackend::FollowTextFocus() {
    const bool want = host_ && host_->engine().textFocus();
    if (want == textInput_) return;
    textInput_ = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool SdlBackend::PumpEvents() {
    FollowTextFocus();
    pressedThisPump_ = false;
    // An advert that came up under a held touch takes it from the game.
    if (finger_ != Finger::None && !onAdvert_ && ads.Overlay().visible()) Cancel();
    if (std::exchange(releasePending_, false)) Release();
    SDL_Event e;
    while (!releasePending_ && SDL_PollEvent(&e)) HandleEvent(e);
    // SDL sends no finger up when a touch screen goes away mid-touch.
    if (finger_ == Finger::Touch && touchDeviceWasListed_ && !touchDeviceListed(touchDevice_))
        Cancel();
    return !quit_;
}

void SdlBackend::ShowMessage(std::string text, double seconds) {
    message_ = std::move(text);
    messageUntil_ = SDL_GetTicks64() + static_cast<std::uint64_t>(seconds * 1000.0);
}

void SdlBackend::PaintOverlays() {
    if (!painted_ || overlaysPainted_) return;
    overlaysPainted_ = true;
    if (!message_.empty()) {
        if (SDL_GetTicks64() < messageUntil_)
            renderer_->PaintMessage(message_);
        else
            message_.clear();
    }
    renderer_->PaintAdvert(ads.Overlay());
}

bool SdlBackend::Present() {
    skippedThisFrame_ = false;
    if (!painted_ || paused_) return false;
    PaintOverlays();
    overlaysShown_ = OverlaysShowing();
    const auto& rects = renderer_->repainted();
    if (presentPartial_ && !overlaysShown_ && !rects.empty()) {
        // Only the repainted rectangles of the window's surface go to the screen.
        std::vector<SDL_Rect> sent(rects.size());
        for (std::size_t i = 0; i < rects.size(); ++i)
            sent[i] = {rects[i].x, rects[i].y, rects[i].w, rects[i].h};
        SDL_RenderFlush(sdl_);
        if (SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size())) != 0)
            SDL_RenderPresent(sdl_);
    } else {
        SDL_RenderPresent(sdl_);
    }
    painted_ = false;
    overlaysPainted_ = false;
    ++presented_;
    return true;
}

void SdlBackend::WaitForEvent(double seconds) {
    if (seconds <= 0.0) return;
    const int ms = static_cast<int>(seconds * 1000.0 + 0.5);
    SDL_WaitEventTimeout(nullptr, ms > 0 ? ms : 1);
}

bool SdlBackend::Capture(RgbImage& out) {
    // A frame skipped as unchanged is painted after all for its picture.
    if (!painted_ && skippedThisFrame_ && host_) {
        renderer_->Paint(host_->engine().drawList());
        presentPartial_ = false;
        painted_ = true;
        overlaysPainted_ = false;
    }
    if (!painted_) return false;  // nothing drawn in this frame, or already shown
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0) return false;
    const std::size_t bytes = RgbImage::ByteSize(w, h);
    if (bytes == 0) return false;
    std::vector<std::uint8_t> pixels(bytes);
    // Rows come top first, tightly packed: the picture's own layout.
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), w * 3) != 0)
        return false;
    out.width = w;
    out.height = h;
    out.rgb = std::move(pixels);
    return true;
}

}  // namespace qv
