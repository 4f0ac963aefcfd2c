#include "platform/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/RgbImage.h"
#include "platform/Scene.h"
#include "platform/Value.h"

extern "C" {
void qv_web_start();
void qv_web_first_frame();
int qv_web_online();
void qv_canvas_size(int* width, int* height);
int qv_canvas_read_rgb(std::uint8_t* out, int width, int height);
}

namespace qv {
namespace {

// The page's events reach the one backend of the page.
WebBackend* g_backend = nullptr;

double NowSeconds() {
    return emscripten_get_now() / 1000.0;
}

// Seconds of a frame spent building a scene: a slow phone's frame stays well short of a long
// task (50 ms), whose end the browser waits for before it takes a touch.
constexpr double kSceneBuildBudget = 0.008;
// Script time of a frame spent making new bitmaps (ms), and how many frames in a row may be
// held back for it.
constexpr double kMakeBudgetMs = 10.0;
constexpr int kMaxHeldFrames = 30;
// Frames after the start's last held or building frame before the sounds are made.
constexpr int kSettleFrames = 60;

}  // namespace

WebBackend::WebBackend() {
    g_backend = this;
    share.log = nullptr;
}

void WebBackend::StartPage() {
    qv_web_start();
}

WebBackend::~WebBackend() {
    if (g_backend == this) g_backend = nullptr;
}

BackendServices WebBackend::services() {
    return {&ads, &rest, &share, this, &audio, &clipboard, &deflate};
}

void WebBackend::Attach(GameHost& host) {
    host_ = &host;
    rest.SetPrefs(&host.prefs());
    share.log = &host.log();
    painter_.SetArt(host.art());
    painter_.SetPictures(&host.resources());
    ShareScreenWithEngine();
    host.device().networkReachable = qv_web_online() != 0;
    host.engine().SetDrawingPaused(hidden_);
    // A scene that comes in parts is built over frames, so no frame of it blocks the page.
    host.engine().SetSceneBuildBudget(kSceneBuildBudget);
    damage_.Invalidate();
    host.engine().SetPresenter([this](const DrawList& list) { Paint(list); });
}

void WebBackend::OnResize(int width, int height, Letterbox::Insets safe) {
    NoteInput();
    painter_.SetOutputSize(width, height, safe);
    overlays_.Remeasure();
    ShareScreenWithEngine();
}

void WebBackend::ShareScreenWithEngine() {
    if (!host_) return;
    const Letterbox& box = painter_.letterbox();
    host_->device().screenWidth = box.outputWidth;
    host_->device().screenHeight = box.outputHeight;
    host_->engine().SetScreenSpan(box.Span());
}

void WebBackend::OnLifecycle(Lifecycle event) {
    NoteInput();
    switch (event) {
        case Lifecycle::Hidden:
        case Lifecycle::PageHide:
            // The tab may never come back: the system has taken the touch, and the game is saved.
            hidden_ = true;
            ads.SetPaused(true, NowSeconds());
            audio.SetSuspended(true);
            Cancel();
            if (host_) {
                host_->engine().SetDrawingPaused(true);
                host_->Leave();
            }
            break;
        case Lifecycle::Visible:
            hidden_ = false;
            ads.SetPaused(false, NowSeconds());
            audio.SetSuspended(false);
            if (host_) host_->engine().SetDrawingPaused(false);
            break;
        case Lifecycle::Online:
        case Lifecycle::Offline:
            if (host_) host_->device().networkReachable = event == Lifecycle::Online;
            break;
    }
}

void WebBackend::OnPointer(PointerKind kind, float x, float y) {
    NoteInput();
    queue_.push_back({kind, {x, y}});
}

bool WebBackend::Press(Vec2 canvas) {
    // A press on the bars beside the canvas touches nothing, and its moves are not sent.
    if (!host_ || !painter_.letterbox().Shows(canvas)) return false;
    if (ads.Overlay().visible()) {
        onAdvert_ = true;
        advertFinger_ = canvas;
        advertPressOnClose_ = WebAdService::kCloseRect.Contains(canvas);
        return true;
    }
    host_->engine().PointerPress(canvas);
    pressedThisPump_ = true;
    return true;
}

void WebBackend::Release() {
    if (onAdvert_) {
        onAdvert_ = false;
        fingerDown_ = false;
        if (advertPressOnClose_) ads.TapOverlay(advertFinger_);
        return;
    }
    // A quick tap can press and let go between two frames: its release waits for the next
    // frame, so the game sees the touch held once, as it does for a slower tap.
    if (pressedThisPump_) {
        releasePending_ = true;
        return;
    }
    fingerDown_ = false;
    if (host_) host_->engine().PointerRelease();
}

void WebBackend::Cancel() {
    releasePending_ = false;
    if (!fingerDown_) return;
    fingerDown_ = false;
    if (std::exchange(onAdvert_, false)) return;
    if (host_) host_->engine().PointerCancel();
}

void WebBackend::Pump() {
    pressedThisPump_ = false;
    // An advert that came up under a held touch takes it from the game.
    if (fingerDown_ && !onAdvert_ && ads.Overlay().visible()) Cancel();
    if (std::exchange(releasePending_, false)) Release();
    std::size_t i = 0;
    for (; i < queue_.size() && !releasePending_; ++i) {
        const PointerEvent& e = queue_[i];
        const Vec2 canvas = painter_.letterbox().ToCanvas(e.screen);
        switch (e.kind) {
            case PointerKind::Down:
                if (!fingerDown_ && !hidden_ && Press(canvas)) fingerDown_ = true;
                break;
            case PointerKind::Move:
                if (!fingerDown_) break;
                if (onAdvert_)
                    advertFinger_ = canvas;
                else if (host_)
                    host_->engine().PointerMove(painter_.letterbox().ClampToView(canvas));
                break;
            case PointerKind::Up:
                if (!fingerDown_) break;
                if (onAdvert_)
                    advertFinger_ = canvas;
                else if (host_)
                    host_->engine().PointerMove(painter_.letterbox().ClampToView(canvas));
                Release();
                break;
            case PointerKind::Cancel:
                Cancel();
                break;
        }
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(i));
}

bool WebBackend::TextFieldAt(float x, float y) const {
    if (!host_) return false;
    const Vec2 canvas = painter_.letterbox().ToCanvas({x, y});
    if (!painter_.letterbox().Shows(canvas) || ads.Overlay().visible()) return false;
    return WebTextInput::FieldAt(host_->engine(), canvas);
}

void WebBackend::Frame(float dt) {
    if (!host_) return;
    frameStartMs_ = emscripten_get_now();
    ads.Tick(NowSeconds());
    text.Apply(host_->engine());
    if (heldFrames_ == 0) Pump();
    deflate.Poll();
    // The sounds are made once the screen has settled after a scene's start: a slow phone's
    // start has no time to spare for them.
    if (host_->engine().sceneBuilding() || heldFrames_ > 0) settledFrames_ = 0;
    audio.HoldMaking(settledFrames_ < kSettleFrames);
    if (settledFrames_ < kSettleFrames) ++settledFrames_;
    host_->Frame(dt);
    text.Follow(host_->engine(), painter_.letterbox(), hidden_);
}

void WebBackend::ShowMessage(std::string text, double seconds) {
    message_ = std::move(text);
    messageUntil_ = NowSeconds() + seconds;
}

void WebBackend::Paint(const DrawList& list) {
    overlay_.Clear();
    AddOverlays(overlay_);
    // New bitmaps are made within a budget a frame during a start; a frame held back long
    // enough (a great many at once on a slow phone) makes the rest at once.
    // During a start (a scene's build, the frames after) the budget counts from the frame's
    // start: a frame whose game took it all makes its bitmaps in the next ones, each of those
    // makes one at least, and a frame is painted apart from its slow bitmaps. Once settled,
    // every frame is painted as it comes.
    if (heldFrames_ < kMaxHeldFrames && settledFrames_ < kSettleFrames)
        painter_.SetMakeDeadline(frameStartMs_ + kMakeBudgetMs, heldFrames_ > 0, true);
    else
        painter_.SetMakeDeadline(std::numeric_limits<double>::infinity(), true);
    // The overlays change on their own clocks and paint over the frame: a frame under them
    // is painted whole, and so is the first one after they went, and one on a resized canvas.
    const bool overlays = !overlay_.commands().empty();
    if (overlays || overlaysShown_ || painter_.sizeChanged()) damage_.Invalidate();
    overlaysShown_ = overlays;
    motion_ = pacer_.Motion(list, host_->engine().calmSpans());
    damage_.SetView(painter_.letterbox().View());
    const FrameDamage::Kind kind = damage_.Update(list);
    changed_ = kind != FrameDamage::Kind::None;
    partial_ = kind == FrameDamage::Kind::Partial;
    if (kind == FrameDamage::Kind::None) {
        painter_.Skip();
    } else if (kind == FrameDamage::Kind::Partial) {
        painter_.PaintDamage(list, damage_);
    } else {
        painter_.ForgetKept();
        painter_.Begin();
        painter_.Add(list);
        if (overlays) painter_.Add(overlay_);
        painter_.End();
    }
    if (kind != FrameDamage::Kind::None && painter_.heldBack()) {
        // The canvas still shows the frame before: the next one is painted whole, and touches
        // wait for it, so none lands on a picture not yet shown.
        ++heldFrames_;
        damage_.Invalidate();
        partial_ = false;
        changed_ = true;
        return;
    }
    heldFrames_ = 0;
    if (std::exchange(firstFrame_, false)) qv_web_first_frame();
}

int WebBackend::CheckPartialPaint() {
    if (!host_ || !std::exchange(partial_, false)) return -1;
    RgbImage partial, whole;
    if (!Capture(partial)) return -1;
    // A partial frame has no overlays on it.
    painter_.Begin();
    painter_.Add(host_->engine().drawList());
    painter_.End();
    if (!Capture(whole) || whole.rgb.size() != partial.rgb.size()) return -1;
    int differing = 0;
    for (std::size_t i = 0; i + 2 < whole.rgb.size(); i += 3)
        if (whole.rgb[i] != partial.rgb[i] || whole.rgb[i + 1] != partial.rgb[i + 1] ||
            whole.rgb[i + 2] != partial.rgb[i + 2])
            ++differing;
    return differing;
}

void WebBackend::CatchUp(double seconds) {
    if (!host_ || seconds <= 0.0) return;
    // Steps as short as a still screen's frames; the frame that follows paints the result.
    constexpr double kStep = FramePacer::kStillFrame;
    host_->engine().SetDrawingPaused(true);
    while (seconds > 1e-6) {
        const double step = std::min(seconds, kStep);
        host_->Frame(static_cast<float>(step));
        seconds -= step;
    }
    host_->engine().SetDrawingPaused(hidden_);
}

double WebBackend::NextFrameIn() {
    const bool input = inputs_ != inputsSeen_ || !queue_.empty() || releasePending_;
    inputsSeen_ = inputs_;
    pacer_.FrameDone(changed_, input, std::exchange(motion_, Pace::None), NowSeconds());
    changed_ = false;
    if (!host_ || hidden_) return std::numeric_limits<double>::infinity();
    // A touch held, an advert loading or shown, a message up: these change on clocks the
    // engine does not keep, so frames keep coming.
    if (fingerDown_ || ads.Busy() || !message_.empty()) return 0.0;
    const Engine& engine = host_->engine();
    const double until = engine.NextScheduledTime() - engine.time();
    if (!pacer_.still()) {
        if (pacer_.pace() == Pace::Full || until <= FramePacer::kFrame) return 0.0;
        return -pacer_.CalmInterval(until);
    }
    return until <= FramePacer::kFrame ? 0.0 : until;
}

void WebBackend::AddOverlays(DrawList& d) {
    if (!message_.empty() && NowSeconds() >= messageUntil_) message_.clear();
    overlays_.AddToast(d, message_, [this](std::string_view text, float size) {
        return painter_.MeasureText(text, size);
    });
    overlays_.AddAdvert(d, ads.Overlay(), painter_.letterbox().View());
}

bool WebBackend::Capture(RgbImage& out) {
    int w = 0, h = 0;
    qv_canvas_size(&w, &h);
    const std::size_t bytes = RgbImage::ByteSize(w, h);
    if (bytes == 0) return false;
    std::vector<std::uint8_t> pixels(bytes);
    if (!qv_canvas_read_rgb(pixels.data(), w, h)) return false;
    out.width = w;
    out.height = h;
    out.rgb = std::move(pixels);
    return true;
}

std::string WebBackend::ProbeObject(std::string_view path) const {
    // Half a scene is not shown yet.
    Scene* scene = host_ && !host_->engine().sceneBuilding() ? host_->engine().scene() : nullptr;
    GameObject* o = scene ? scene->Find(path) : nullptr;
    if (!o) return "null";
    const Rect r = painter_.letterbox().ToScreen(o->WorldRect());
    return "{\"x\":" + std::to_string(r.x) + ",\"y\":" + std::to_string(r.y) +
           ",\"w\":" + std::to_string(r.w) + ",\"h\":" + std::to_string(r.h) +
           ",\"active\":" + (o->activeInHierarchy() ? "true" : "false") + "}";
}

namespace {
void AppendJson(std::string& out, const Value& value) {
    if (std::holds_alternative<std::nullptr_t>(value.v)) {
        out += "null";
    } else if (const bool* b = std::get_if<bool>(&value.v)) {
        out += *b ? "true" : "false";
    } else if (const auto* i = std::get_if<std::int64_t>(&value.v)) {
        out += std::to_string(*i);
    } else if (const double* d = std::get_if<double>(&value.v)) {
        out += std::isfinite(*d) ? std::to_string(*d) : "null";
    } else if (const auto* text = std::get_if<std::string>(&value.v)) {
        out += '"';
        for (const char c : *text) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                out += ' ';
            } else {
                out += c;
            }
        }
        out += '"';
    } else if (const auto* list = std::get_if<Value::List>(&value.v)) {
        out += '[';
        for (std::size_t k = 0; k < list->size(); ++k) {
            if (k) out += ',';
            AppendJson(out, (*list)[k]);
        }
        out += ']';
    } else if (const auto* object = std::get_if<Value::Object>(&value.v)) {
        out += '{';
        for (std::size_t k = 0; k < object->size(); ++k) {
            if (k) out += ',';
            AppendJson(out, Value((*object)[k].first));
            out += ':';
            AppendJson(out, (*object)[k].second);
        }
        out += '}';
    }
}
}  // namespace

std::string WebBackend::ProbeField(std::string_view component, std::string_view field) const {
    Scene* scene = host_ && !host_->engine().sceneBuilding() ? host_->engine().scene() : nullptr;
    Component* c = scene ? scene->FindComponentByType(component) : nullptr;
    Value value;
    if (!c || !host_->registry().Read(*c, field, value)) return "null";
    std::string out;
    AppendJson(out, value);
    return out;
}

int WebBackend::ProbeDrawn(std::string_view text) const {
    if (!host_) return -2;
    for (const DrawList* list : {&host_->engine().drawList(), &overlay_})
        for (const DrawCommand& c : list->commands())
            if (c.kind == DrawCommand::Kind::Text && c.text == text) return c.caret;
    return -2;
}

std::string WebBackend::ProbeKey(std::string_view key) const {
    if (!host_) return {};
    const auto v = host_->prefs().Get(key);
    if (!v) return {};
    if (const auto* i = std::get_if<std::int32_t>(&*v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&*v)) return std::to_string(*f);
    return std::get<std::string>(*v);
}

}  // namespace qv

// The page's events.
extern "C" {
EMSCRIPTEN_KEEPALIVE void qv_web_pointer(int kind, float x, float y) {
    if (qv::g_backend && kind >= 0 && kind <= 3)
        qv::g_backend->OnPointer(static_cast<qv::WebBackend::PointerKind>(kind), x, y);
}
EMSCRIPTEN_KEEPALIVE void qv_web_lifecycle(int event) {
    if (qv::g_backend && event >= 0 && event <= 4)
        qv::g_backend->OnLifecycle(static_cast<qv::WebBackend::Lifecycle>(event));
}
EMSCRIPTEN_KEEPALIVE void qv_web_text_input(const char* value, int caret) {
    if (!qv::g_backend || !value) return;
    qv::g_backend->NoteInput();
    qv::g_backend->text.OnInput(value, caret);
}
EMSCRIPTEN_KEEPALIVE void qv_web_text_key(int key) {
    if (!qv::g_backend || key < 0 || key > 1) return;
    qv::g_backend->NoteInput();
    qv::g_backend->text.OnKey(static_cast<qv::WebTextInput::Key>(key));
}
EMSCRIPTEN_KEEPALIVE int qv_web_text_field_at(float x, float y) {
    return qv::g_backend && qv::g_backend->TextFieldAt(x, y) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void qv_web_deflated(int id, int ok, const char* data, int length) {
    if (qv::g_backend)
        qv::g_backend->deflate.Finished(
            id, ok != 0, ok && data && length > 0 ? std::string(data, length) : std::string());
}
EMSCRIPTEN_KEEPALIVE void qv_web_resize(int width, int height, float top, float right, float bottom,
                                        float left) {
    if (qv::g_backend && width > 0 && height > 0)
        qv::g_backend->OnResize(width, height, {top, right, bottom, left});
}
// Read-only looks for the browser tests and the console: where an object is on the canvas
// (device pixels) and what a store key holds. The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* qv_web_probe_object(const char* path) {
    static std::string out;
    out = qv::g_backend ? qv::g_backend->ProbeObject(path) : "null";
    return out.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* qv_web_probe_key(const char* key) {
    static std::string out;
    out = qv::g_backend ? qv::g_backend->ProbeKey(key) : "";
    return out.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* qv_web_probe_field(const char* component, const char* field) {
    static std::string out;
    out = qv::g_backend ? qv::g_backend->ProbeField(component, field) : "null";
    return out.c_str();
}
EMSCRIPTEN_KEEPALIVE int qv_web_probe_drawn(const char* text) {
    return qv::g_backend && text ? qv::g_backend->ProbeDrawn(text) : -2;
}
// The text the last painted frame drew smallest.
EMSCRIPTEN_KEEPALIVE const char* qv_web_probe_smallest_text() {
    static std::string out;
    out = qv::g_backend ? qv::g_backend->painter().stats().smallestTextString : "";
    return out.c_str();
}
EMSCRIPTEN_KEEPALIVE int qv_web_probe_partial_paint() {
    return qv::g_backend ? qv::g_backend->CheckPartialPaint() : -1;
}
EMSCRIPTEN_KEEPALIVE int qv_web_probe_stats(int which) {
    if (!qv::g_backend) return -1;
    const qv::CanvasPainter::Stats s = qv::g_backend->painter().stats();
    switch (which) {
        case 0:
            return static_cast<int>(s.framesPainted);
        case 1:
            return static_cast<int>(s.framesSkipped);
        case 2:
            return static_cast<int>(s.bitmapsMade);
        case 4:
            return s.smallestText;
        case 5:
            return static_cast<int>(s.framesPartial);
        case 6:
            return static_cast<int>(s.keptMade);
        case 7:
            return static_cast<int>(s.framesOverKept);
        case 8:
            return s.lastOverKept ? 1 : 0;
        default:
            return static_cast<int>(s.bitmapsKept);
    }
}
}
