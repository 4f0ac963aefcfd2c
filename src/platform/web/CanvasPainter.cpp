#include "platform/web/CanvasPainter.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"

// The page's side (quorvane_web.js). Colours are 0xRRGGBB; a bitmap's tint is baked in, its
// alpha applied as it is copied.
extern "C" {
void qv_canvas_paint(const float* ops, int count, int bars, int whole);
void qv_canvas_make_tile(int id, int w, int h, int style, int number, int edge, int fill, int band,
                         const char* glyph, int tint);
int qv_canvas_make_era(int id, int w, int h, int top, int bottom, const char* glyphs, int tint,
                       int strips);
int qv_canvas_make_more(int id);
void qv_canvas_make_shape(int id, int w, int h, float radius, int tint);
void qv_canvas_make_glyph(int id, int w, int h, const char* glyph, int tint);
void qv_canvas_make_gradient(int id, int w, int h, int top, int topAlpha, int bottom,
                             int bottomAlpha);
void qv_canvas_make_pixels(int id, const std::uint8_t* rgba, int w, int h);
double qv_canvas_make_text(int id, const char* text, int px, int rgb);
double qv_canvas_measure(const char* text, int px);
void qv_canvas_drop(int id);
void qv_canvas_settle(const int* ids, int count);
void qv_canvas_kept_drop();
void qv_canvas_kept_at(int x, int y, int w, int h);
}

namespace qv {
namespace {

constexpr Color kBars{14, 14, 20, 255};
constexpr std::uint64_t kKeepFrames = 600;  // a bitmap not drawn for this long is let go
constexpr int kMaxTintsPerPicture = 8;
constexpr float kLineSpacing = 1.25f;
constexpr int kMinPixelSize = 6;
// Script time a frame may spend making texts that nothing shows yet.
constexpr double kPendingBudgetMs = 2.0;
constexpr std::size_t kMaxPending = 1024;
// A backdrop is as large as the screen: made as bands, none of them a long task to allocate.
constexpr int kBackdropStrips = 8;
// kArea: a damaged rectangle, cleared to the bars' colour; the commands that meet it follow.
// kKeptArea: the same, the kept picture copied there instead.
enum Op { kFill = 0, kCopy = 1, kClip = 2, kArea = 3, kKeptArea = 4 };
// How qv_canvas_paint paints: over the last frame, the whole canvas, or the kept picture.
enum Target { kOverLast = 0, kWhole = 1, kKeptPicture = 2 };
// Partial frames that keep their first commands before a picture of them is kept, and the
// fewest visible commands worth keeping (the backdrop alone is one copy anyway).
constexpr std::size_t kKeepAfter = 30;
constexpr std::size_t kKeepAtLeast = 2;
// The kept picture covers what changed in those frames and this many output pixels around.
constexpr int kKeptMargin = 16;
// kPlainItem: an item tile without the kind number in its band.
enum TileStyle { kItem = 0, kGiftBox = 1, kVideoGift = 2, kPortrait = 3, kPlainItem = 4 };

int Rgb(Color c) {
    return (c.r << 16) | (c.g << 8) | c.b;
}

}  // namespace

void CanvasPainter::SetArt(ArtBook art) {
    art_ = std::move(art);
    for (auto& [key, b] : bitmaps_) Drop(b);
    bitmaps_.clear();
    pending_.clear();
    sizeChanged_ = true;
    ForgetKept();
}

void CanvasPainter::SetOutputSize(int width, int height, Letterbox::Insets safe) {
    const Letterbox box = Letterbox::Fit(width, height, safe);
    if (box.outputWidth == box_.outputWidth && box.outputHeight == box_.outputHeight &&
        box.insets == box_.insets)
        return;
    box_ = box;
    sizeChanged_ = true;
    ForgetKept();
}

CanvasPainter::Stats CanvasPainter::stats() const {
    Stats s = stats_;
    s.bitmapsKept = bitmaps_.size();
    return s;
}

void CanvasPainter::Begin() {
    StartBudget();
    ops_.clear();
    ++frame_;
    frameSmallestText_ = 0;
    area_ = {0, 0, 1 << 30, 1 << 30};
    ClipTo(DrawList::kEverywhere);
}

void CanvasPainter::Add(const DrawList& list) {
    Walk(list);
    ClipTo(DrawList::kEverywhere);  // the next list starts unclipped
}

bool CanvasPainter::Clip(Rect r) {
    ClipTo(r);
    return ops_.back() > 0.0f;  // the clip's height
}

void CanvasPainter::End() {
    if (HoldBack()) return;
    qv_canvas_paint(ops_.data(), static_cast<int>(ops_.size()), Rgb(kBars), kWhole);
    ++stats_.framesPainted;
    stats_.lastOverKept = false;
    sizeChanged_ = false;
    stats_.smallestText = frameSmallestText_;
    stats_.smallestTextString = frameSmallestTextString_;
    MakePending();
    if (frame_ % 60 == 0) Evict();
}

void CanvasPainter::PaintDamage(const DrawList& list, const FrameDamage& damage) {
    StartBudget();
    usedKept_ = false;
    UpdateKept(list, damage);
    ops_.clear();
    ++frame_;
    frameSmallestText_ = 0;
    for (const Rect& r : damage.rects()) {
        const std::optional<PixelRect> area = box_.DamagedPixels(r);
        if (!area) continue;
        const int x0 = area->x, y0 = area->y, x1 = area->x + area->w, y1 = area->y + area->h;
        area_ = {x0, y0, x1, y1};
        areaOp_ = ops_.size();
        ops_.insert(ops_.end(),
                    {static_cast<float>(kArea), static_cast<float>(x0), static_cast<float>(y0),
                     static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)});
        const Vec2 a = box_.ToCanvas({static_cast<float>(x0), static_cast<float>(y0)});
        const Vec2 b = box_.ToCanvas({static_cast<float>(x1), static_cast<float>(y1)});
        const bool inKept = keptVisible_ && x0 >= keptBox_.x0 && y0 >= keptBox_.y0 &&
                            x1 <= keptBox_.x1 && y1 <= keptBox_.y1;
        WalkWithin(list, {a.x, a.y, b.x - a.x, b.y - a.y}, inKept ? keptCommands_ : 0);
    }
    area_ = {0, 0, 1 << 30, 1 << 30};
    if (HoldBack()) return;
    qv_canvas_paint(ops_.data(), static_cast<int>(ops_.size()), Rgb(kBars), kOverLast);
    ++stats_.framesPainted;
    ++stats_.framesPartial;
    if (usedKept_) ++stats_.framesOverKept;
    stats_.lastOverKept = usedKept_;
    // Only part of the frame was drawn: a smaller text there still counts, the rest of the
    // figure stays the last whole frame's.
    if (frameSmallestText_ > 0 &&
        (stats_.smallestText == 0 || frameSmallestText_ < stats_.smallestText)) {
        stats_.smallestText = frameSmallestText_;
        stats_.smallestTextString = frameSmallestTextString_;
    }
    MakePending();
    if (frame_ % 60 == 0) Evict();
}

void CanvasPainter::Kept(Rect /*area*/) {
    ops_[areaOp_] = static_cast<float>(kKeptArea);
    usedKept_ = true;
}

void CanvasPainter::ForgetKept() {
    if (keptVisible_) qv_canvas_kept_drop();
    keptVisible_ = 0;
    keptRun_ = 0;
    keptOwn_.clear();
}

bool CanvasPainter::KeptStale() const {
    for (const auto& [name, revision] : keptOwn_) {
        const Resources::Picture* own = resources_ ? resources_->FindPicture(name) : nullptr;
        if (!own || !own->pixels || own->revision != revision) return true;
    }
    return false;
}

void CanvasPainter::UpdateKept(const DrawList& list, const FrameDamage& damage) {
    const std::size_t unchanged = damage.unchanged();
    if (keptVisible_ && (unchanged < keptVisible_ || KeptStale())) ForgetKept();
    if (keptVisible_) {
        keptCommands_ = damage.CommandsBefore(keptVisible_);
        return;
    }
    if (keptRun_ == 0) seen_ = {box_.outputWidth, box_.outputHeight, 0, 0};
    for (const Rect& r : damage.rects())
        if (const std::optional<PixelRect> p = box_.DamagedPixels(r)) {
            seen_.x0 = std::min(seen_.x0, p->x);
            seen_.y0 = std::min(seen_.y0, p->y);
            seen_.x1 = std::max(seen_.x1, p->x + p->w);
            seen_.y1 = std::max(seen_.y1, p->y + p->h);
        }
    keptLeast_ = keptRun_ == 0 ? unchanged : std::min(keptLeast_, unchanged);
    ++keptRun_;
    // Made only once the start is over: a picture missing a bitmap would be wrong for good.
    if (keptRun_ < kKeepAfter || keptLeast_ < kKeepAtLeast || budgeted_) return;
    if (seen_.x1 <= seen_.x0 || seen_.y1 <= seen_.y0) return;
    // Only where frames change: a smaller picture, sooner made.
    keptBox_ = {std::max(0, seen_.x0 - kKeptMargin), std::max(0, seen_.y0 - kKeptMargin),
                std::min(box_.outputWidth, seen_.x1 + kKeptMargin),
                std::min(box_.outputHeight, seen_.y1 + kKeptMargin)};
    ops_.clear();
    area_ = keptBox_;
    keptOwn_.clear();
    keeping_ = true;
    const std::size_t commands = damage.CommandsBefore(keptLeast_);
    WalkFirst(list, commands);
    keeping_ = false;
    area_ = {0, 0, 1 << 30, 1 << 30};
    qv_canvas_kept_at(keptBox_.x0, keptBox_.y0, keptBox_.x1 - keptBox_.x0,
                      keptBox_.y1 - keptBox_.y0);
    qv_canvas_paint(ops_.data(), static_cast<int>(ops_.size()), Rgb(kBars), kKeptPicture);
    keptVisible_ = keptLeast_;
    keptCommands_ = commands;
    ++stats_.keptMade;
}

void CanvasPainter::Skip() {
    ++frame_;
    ++stats_.framesSkipped;
    MakePending();
    if (frame_ % 60 == 0) Evict();
}

bool CanvasPainter::SolidPicture(std::string_view name) const {
    // An era's backdrop is a gradient of solid colours under faint glyphs.
    if (resources_) {
        const Resources::Picture* own = resources_->FindPicture(name);
        if (own && own->pixels) return false;
    }
    return art_.Resolve(name).style == PictureArt::Style::Era;
}

void CanvasPainter::Hidden(const DrawCommand& cmd, Rect /*clip*/) {
    if (cmd.kind != DrawCommand::Kind::Text || cmd.text.empty() || cmd.color.a == 0) return;
    if (pending_.size() >= kMaxPending) return;
    pending_.push_back({cmd.rect, std::string(cmd.text), cmd.fontSize, cmd.color, cmd.align});
}

void CanvasPainter::SetMakeDeadline(double untilMs, bool atLeastOne, bool paintApart) {
    makeDeadline_ = untilMs;
    makeOne_ = atLeastOne;
    paintApart_ = paintApart;
}

void CanvasPainter::StartBudget() {
    heldBack_ = false;
    missing_ = false;
    madeOne_ = false;
    madeIds_.clear();
    budgeted_ = makeDeadline_ < std::numeric_limits<double>::infinity();
    pendingAtStart_ = pending_.size();
}

bool CanvasPainter::HoldBack() {
    budgeted_ = false;
    // Bitmaps made past the deadline: painted in a frame of their own.
    if (paintApart_ && madeOne_ && !madeIds_.empty() && emscripten_get_now() >= makeDeadline_)
        missing_ = true;
    if (!missing_) return false;
    // Bitmaps are left to make: this frame is not shown; the next one makes more.
    ops_.clear();
    if (!madeIds_.empty()) qv_canvas_settle(madeIds_.data(), static_cast<int>(madeIds_.size()));
    pending_.resize(pendingAtStart_);  // noted again when the frame is shown
    heldBack_ = true;
    ++stats_.framesHeldBack;
    return true;
}

bool CanvasPainter::OutOfTime() {
    if (!budgeted_ || (makeOne_ && !madeOne_) || emscripten_get_now() < makeDeadline_) {
        madeOne_ = true;
        return false;
    }
    missing_ = true;
    return true;
}

void CanvasPainter::MakePending() {
    if (pending_.empty()) return;
    // A text asked for twice finds its bitmap made the first time.
    const double until = emscripten_get_now() + kPendingBudgetMs;
    dryRun_ = true;
    while (!pending_.empty() && emscripten_get_now() < until) {
        const PendingText t = std::move(pending_.back());
        pending_.pop_back();
        Text(t.rect, t.text, t.size, t.color, t.align, -1);
    }
    dryRun_ = false;
}

void CanvasPainter::ClipTo(Rect r) {
    // Within what the window shows, whatever the command asks; edges snap as pictures' do.
    const Rect view = box_.View();
    const float left = std::max(r.x, view.x), top = std::max(r.y, view.y);
    const float right = std::min(r.x + r.w, view.x + view.w);
    const float bottom = std::min(r.y + r.h, view.y + view.h);
    PixelRect s{0, 0, 0, 0};
    if (right > left && bottom > top) {
        s = SnapToPixels(box_.ToScreen({left, top, right - left, bottom - top}));
        // Within this time's damaged rectangle too.
        const int x0 = std::max(s.x, area_.x0), y0 = std::max(s.y, area_.y0);
        const int x1 = std::min(s.x + s.w, area_.x1), y1 = std::min(s.y + s.h, area_.y1);
        s = x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{0, 0, 0, 0};
    }
    ops_.insert(ops_.end(),
                {static_cast<float>(kClip), static_cast<float>(s.x), static_cast<float>(s.y),
                 static_cast<float>(std::max(s.w, 0)), static_cast<float>(std::max(s.h, 0))});
}

void CanvasPainter::Fill(Rect r, Color c) {
    if (c.a == 0) return;
    const PixelRect p = SnapToPixels(box_.ToScreen(r));
    if (p.w <= 0 || p.h <= 0) return;
    ops_.insert(ops_.end(), {static_cast<float>(kFill), static_cast<float>(p.x),
                             static_cast<float>(p.y), static_cast<float>(p.w),
                             static_cast<float>(p.h), static_cast<float>(Rgb(c)), c.a / 255.0f});
}

void CanvasPainter::CopyBitmap(int id, float x, float y, float w, float h, float alpha) {
    if (dryRun_) return;
    ops_.insert(ops_.end(), {static_cast<float>(kCopy), static_cast<float>(id), x, y, w, h, alpha});
}

CanvasPainter::Bitmap* CanvasPainter::Find(const std::string& key) {
    auto it = bitmaps_.find(key);
    if (it == bitmaps_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return &it->second;
}

CanvasPainter::Bitmap& CanvasPainter::Keep(const std::string& key, float width) {
    ++stats_.bitmapsMade;
    if (budgeted_) madeIds_.push_back(nextId_);
    Bitmap& b = bitmaps_[key];
    b = {nextId_++, width, frame_, 0};
    return b;
}

void CanvasPainter::Picture(Rect r, std::string_view name, Color tint) {
    if (tint.a == 0) return;
    const PixelRect p = SnapToPixels(box_.ToScreen(r));
    if (p.w <= 0 || p.h <= 0) return;
    const float alpha = tint.a / 255.0f;
    const auto fx = static_cast<float>(p.x), fy = static_cast<float>(p.y);
    const auto fw = static_cast<float>(p.w), fh = static_cast<float>(p.h);

    // Pictures the game drew itself: its pixels, once per revision, scaled as they are copied.
    if (const Resources::Picture* own = resources_ ? resources_->FindPicture(name) : nullptr;
        own && own->pixels) {
        key_.assign("P");
        key_.append(name);
        Bitmap* b = Find(key_);
        if (b && b->revision != own->revision) {
            Drop(*b);
            b = nullptr;
        }
        if (!b) {
            if (OutOfTime()) return;
            b = &Keep(key_, 0.0f);
            b->revision = own->revision;
            qv_canvas_make_pixels(b->id, own->pixels->rgba.data(), own->pixels->width,
                                  own->pixels->height);
        }
        if (keeping_) keptOwn_.emplace_back(std::string(name), own->revision);
        CopyBitmap(b->id, fx, fy, fw, fh, alpha);
        return;
    }

    const PictureArt art = art_.Resolve(name);
    if (art.style == PictureArt::Style::None) {
        // No art of its own: a stable colour per name, as the headless picture shows it.
        const std::uint32_t rgb = HeadlessBackend::PictureColour(name);
        const Color base{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb), 255};
        Fill(r, {static_cast<std::uint8_t>(base.r * tint.r / 255),
                 static_cast<std::uint8_t>(base.g * tint.g / 255),
                 static_cast<std::uint8_t>(base.b * tint.b / 255), tint.a});
        return;
    }
    // A picture whose colour keeps changing stops being made in each colour after a few;
    // interface shapes are always made in theirs (every panel has its own).
    Color bake{tint.r, tint.g, tint.b, 255};
    key_.assign("A");
    key_.append(name);
    key_ += '\0';
    const std::size_t nameEnd = key_.size();
    int& tints = tintCounts_[std::string(name)];
    auto withTint = [&](Color c) {
        key_.resize(nameEnd);
        key_ += std::to_string(p.w) + "x" + std::to_string(p.h) + "/" + std::to_string(Rgb(c));
    };
    withTint(bake);
    Bitmap* b = Find(key_);
    if (!b && tints >= kMaxTintsPerPicture && bake != Color{255, 255, 255, 255} &&
        !ArtBook::IsShapeName(name)) {
        bake = {255, 255, 255, 255};
        withTint(bake);
        b = Find(key_);
    }
    if (!b) {
        if (OutOfTime()) return;
        if (bake != Color{255, 255, 255, 255}) ++tints;
        b = &Keep(key_, 0.0f);
        const int t = Rgb(bake);
        switch (art.style) {
            case PictureArt::Style::Era: {
                std::string glyphs;
                for (const std::string& g : art.decorations) glyphs += g + "\n";
                const int strips = std::clamp(p.h / 64, 1, kBackdropStrips);
                b->strips = strips;
                nextId_ += strips - 1;
                b->partsLeft = qv_canvas_make_era(b->id, p.w, p.h, Rgb(art.top), Rgb(art.bottom),
                                                  glyphs.c_str(), t, strips);
                break;
            }
            case PictureArt::Style::Shape: {
                const float radius = art.pill ? std::min(p.w, p.h) * 0.5f : art.corner * box_.scale;
                qv_canvas_make_shape(b->id, p.w, p.h, radius, t);
                break;
            }
            case PictureArt::Style::Glyph:
                qv_canvas_make_glyph(b->id, p.w, p.h, art.glyph.c_str(), t);
                break;
            default: {
                int style = kItem;
                if (art.style == PictureArt::Style::GiftBox)
                    style = kGiftBox;
                else if (art.style == PictureArt::Style::Portrait)
                    style = kPortrait;
                else if (art.style == PictureArt::Style::VideoGift)
                    style = kVideoGift;
                else if (!art.numbered)
                    style = kPlainItem;
                const TilePalette& c = art.palette;
                qv_canvas_make_tile(b->id, p.w, p.h, style, art.number, Rgb(c.edge), Rgb(c.fill),
                                    Rgb(c.band), art.glyph.c_str(), t);
                break;
            }
        }
    }
    if (!MadeWhole(*b)) return;
    if (b->strips > 1) return CopyStrips(*b, p, alpha);
    CopyBitmap(b->id, fx, fy, fw, fh, alpha);
}

void CanvasPainter::CopyStrips(const Bitmap& b, const PixelRect& p, float alpha) {
    // As the page cut them: band k from row cut(k), each at a multiple of 8 rows.
    const auto cut = [&](int k) { return k >= b.strips ? p.h : p.h * k / b.strips / 8 * 8; };
    for (int k = 0; k < b.strips; ++k) {
        const int y0 = cut(k), y1 = cut(k + 1);
        CopyBitmap(b.id + k, static_cast<float>(p.x), static_cast<float>(p.y + y0),
                   static_cast<float>(p.w), static_cast<float>(y1 - y0), alpha);
    }
}

void CanvasPainter::Drop(const Bitmap& b) {
    for (int k = 0; k < b.strips; ++k) qv_canvas_drop(b.id + k);
}

bool CanvasPainter::MadeWhole(Bitmap& b) {
    while (b.partsLeft > 0) {
        if (OutOfTime()) return false;
        b.partsLeft = qv_canvas_make_more(b.id);
    }
    return true;
}

void CanvasPainter::Gradient(Rect r, Color top, Color bottom) {
    const PixelRect p = SnapToPixels(box_.ToScreen(r));
    if (p.w <= 0 || p.h <= 0) return;
    key_ = "G" + std::to_string(p.w) + "x" + std::to_string(p.h) + "/" + std::to_string(Rgb(top)) +
           "." + std::to_string(top.a) + "/" + std::to_string(Rgb(bottom)) + "." +
           std::to_string(bottom.a);
    Bitmap* b = Find(key_);
    if (!b) {
        b = &Keep(key_, 0.0f);
        qv_canvas_make_gradient(b->id, p.w, p.h, Rgb(top), top.a, Rgb(bottom), bottom.a);
    }
    CopyBitmap(b->id, static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.w),
               static_cast<float>(p.h), 1.0f);
}

const CanvasPainter::Bitmap& CanvasPainter::TextBitmap(std::string_view text, int px, Color c) {
    key_ = "T" + std::to_string(px) + "/" + std::to_string(Rgb(c)) + "/";
    key_.append(text);
    if (Bitmap* b = Find(key_)) return *b;
    static const Bitmap kNotYet{0, 0.0f, 0, 0};
    if (OutOfTime()) return kNotYet;
    // The key is about to be reused; keep a copy for the map.
    const std::string key = key_;
    Bitmap& b = Keep(key, 0.0f);
    b.width = static_cast<float>(qv_canvas_make_text(b.id, std::string(text).c_str(), px, Rgb(c)));
    return b;
}

float CanvasPainter::Measure(std::string_view text, int px) {
    return static_cast<float>(qv_canvas_measure(std::string(text).c_str(), px));
}

float CanvasPainter::MeasureText(std::string_view text, float size) {
    const int px = std::max(1, static_cast<int>(std::lround(size * box_.scale)));
    return Measure(text, px) / box_.scale;
}

std::vector<std::string> CanvasPainter::Wrap(std::string_view text, float width, int px) {
    // A line break in the text starts a new line, as on the desktop.
    if (const std::size_t nl = text.find('\n'); nl != std::string_view::npos) {
        std::vector<std::string> lines = Wrap(text.substr(0, nl), width, px);
        if (lines.empty()) lines.emplace_back();
        for (std::string& l : Wrap(text.substr(nl + 1), width, px)) lines.push_back(std::move(l));
        return lines;
    }
    // Greedy at spaces; a word wider than the line stands on its own.
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && Measure(candidate, px) > width) {
            lines.push_back(line);
            line.assign(word);
        } else {
            line = std::move(candidate);
        }
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void CanvasPainter::Text(Rect r, std::string_view text, float size, Color c, TextAlign align,
                         int /*caret: not drawn by this painter*/) {
    if (text.empty() || size <= 0.0f || c.a == 0) return;
    const Rect s = box_.ToScreen(r);
    int px = std::max(1, static_cast<int>(std::lround(size * box_.scale)));
    const float alpha = c.a / 255.0f;
    // A text's bitmap is its measured width plus a pixel each side, and 1.3 sizes high.
    auto place = [&](const Bitmap& b, int size, float y, float h) {
        if (frameSmallestText_ == 0 || size < frameSmallestText_) {
            frameSmallestText_ = size;
            frameSmallestTextString_ = text;
        }
        const float height = std::ceil(size * 1.3f);
        float x = s.x + (s.w - b.width) * 0.5f;
        if (align == TextAlign::Left) x = s.x;
        if (align == TextAlign::Right) x = s.x + s.w - b.width;
        CopyBitmap(b.id, std::round(x) - 1.0f, std::round(y + (h - height) * 0.5f),
                   std::ceil(b.width) + 2.0f, height, alpha);
    };
    const Bitmap* b = &TextBitmap(text, px, c);
    // Too wide for its rectangle but room for more lines: wrapped at spaces.
    if (s.w >= 1.0f && b->width > s.w + 1.0f && s.h >= 2.0f * px * kLineSpacing) {
        std::string wrapKey = std::to_string(px) + "/" + std::to_string(static_cast<int>(s.w)) +
                              "/" + std::to_string(static_cast<int>(s.h)) + "/";
        wrapKey.append(text);
        auto it = wrapped_.find(wrapKey);
        if (it == wrapped_.end()) {
            if (wrapped_.size() >= 64) wrapped_.clear();
            std::vector<std::string> lines = Wrap(text, s.w, px);
            if (static_cast<float>(lines.size()) * px * kLineSpacing > s.h + 1.0f) lines.clear();
            it = wrapped_.emplace(std::move(wrapKey), std::move(lines)).first;
        }
        if (!it->second.empty()) {
            const float step = px * kLineSpacing;
            float y = s.y + (s.h - step * static_cast<float>(it->second.size())) * 0.5f;
            for (const std::string& line : it->second) {
                place(TextBitmap(line, px, c), px, y, step);
                y += step;
            }
            return;
        }
    }
    // Too wide for its rectangle: a smaller size, drawn crisp rather than squeezed.
    if (s.w >= 1.0f && b->width > s.w + 1.0f) {
        px = std::max(kMinPixelSize, static_cast<int>(px * s.w / b->width));
        b = &TextBitmap(text, px, c);
    }
    place(*b, px, s.y, s.h);
}

void CanvasPainter::Evict() {
    std::erase_if(bitmaps_, [this](const auto& entry) {
        if (frame_ - entry.second.lastUsed <= kKeepFrames) return false;
        Drop(entry.second);
        return true;
    });
}

}  // namespace qv
