#include "platform/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace qv {

namespace {
// A finger that rests this long before it lifts lets go without a fling.
constexpr double kStillBeforeRelease = 0.1;
// How much each new finger sample weighs in the release speed.
constexpr float kSampleWeight = 0.6f;
}  // namespace

GameObject* ScrollView::content() const {
    for (const auto& ch : gameObject().children())
        if (!ch->destroyed()) return ch.get();
    return nullptr;
}

float ScrollView::ContentLength() const {
    const GameObject* c = content();
    if (!c) return 0.0f;
    const Rect cr = c->WorldRect();
    const float start = Along({cr.x, cr.y});
    bool any = false;
    float nearest = 0.0f, farthest = 0.0f;
    for (const auto& tile : c->children()) {
        if (tile->destroyed() || !tile->activeSelf()) continue;
        const Rect r = tile->WorldRect();
        const float lo = Along({r.x, r.y}) - start;
        const float hi = lo + Along({r.w, r.h});
        nearest = any ? std::min(nearest, lo) : lo;
        farthest = any ? std::max(farthest, hi) : hi;
        any = true;
    }
    if (!any) return 0.0f;
    return farthest + std::max(0.0f, nearest);
}

float ScrollView::maxOffset() const {
    const Rect v = gameObject().WorldRect();
    return std::max(0.0f, ContentLength() - Along({v.w, v.h}));
}

float ScrollView::Clamped(float offset) const {
    if (std::isnan(offset)) return 0.0f;
    return std::clamp(offset, 0.0f, maxOffset());
}

void ScrollView::Place() {
    GameObject* c = content();
    if (!c) return;
    const Rect v = gameObject().WorldRect();
    const float k = gameObject().rect.unitScale > 0.0f ? gameObject().rect.unitScale : 1.0f;
    c->rect.stretch = false;
    c->rect.anchor = {0.0f, 0.0f};
    c->rect.pivot = {0.0f, 0.0f};
    c->rect.size = {v.w / k, v.h / k};
    c->rect.position =
        axis == Axis::Horizontal ? Vec2{-offset_ / k, 0.0f} : Vec2{0.0f, -offset_ / k};
}

void ScrollView::Arrange() {
    GameObject* c = content();
    if (!c) return;
    // The content's own arrangers first, so its tiles are measured where they will be drawn.
    for (const auto& comp : c->components())
        if (comp->IsActiveAndEnabled()) comp->Arrange();
    // Tiles may have gone or shrunk since the last pass.
    const float clamped = Clamped(offset_);
    if (clamped != offset_) {
        offset_ = clamped;
        gliding_ = false;
        velocity_ = 0.0f;
    }
    Place();
}

void ScrollView::ScrollTo(float offset) {
    gliding_ = false;
    velocity_ = 0.0f;
    if (GameObject* c = content())
        for (const auto& comp : c->components())
            if (comp->IsActiveAndEnabled()) comp->Arrange();
    offset_ = Clamped(offset);
    Place();
}

void ScrollView::ScrollToChild(const GameObject& child) {
    const GameObject* c = content();
    if (!c) return;
    const GameObject* up = child.parent();
    while (up && up != c) up = up->parent();
    if (!up) return;  // not one of this view's tiles
    const Rect cr = c->WorldRect();
    const Rect r = child.WorldRect();
    const Rect v = gameObject().WorldRect();
    const float lo = Along({r.x, r.y}) - Along({cr.x, cr.y});
    const float hi = lo + Along({r.w, r.h});
    const float view = Along({v.w, v.h});
    float target = offset_;
    if (hi - lo > view)
        target = (lo + hi - view) * 0.5f;
    else if (lo < offset_)
        target = lo;
    else if (hi > offset_ + view)
        target = hi - view;
    ScrollTo(target);
}

void ScrollView::OnPointerDown(const PointerEventData&) {
    // A finger on a gliding row holds it where it is.
    gliding_ = false;
    velocity_ = 0.0f;
}

void ScrollView::BeginDrag(const PointerEventData& e) {
    dragging_ = true;
    gliding_ = false;
    velocity_ = 0.0f;
    dragTouch_ = engine().touchesEnded();
    // The drag began at the press: the content keeps the pressed point under the finger.
    lastFinger_ = Along(e.pressPosition);
    sampleFinger_ = Along(e.position);
    sampleTime_ = engine().time();
    speedKnown_ = false;
}

void ScrollView::OnDrag(const PointerEventData& e) {
    if (!dragging_ || dragTouch_ != engine().touchesEnded()) BeginDrag(e);
    const float finger = Along(e.position);
    offset_ = Clamped(offset_ + (lastFinger_ - finger));
    lastFinger_ = finger;
    Sample(finger);
    Place();
}

void ScrollView::Sample(float finger) {
    // Moves within one frame share its time: they count with the next frame's sample.
    const double now = engine().time();
    if (now <= sampleTime_) return;
    const float speed = (sampleFinger_ - finger) / static_cast<float>(now - sampleTime_);
    velocity_ = speedKnown_ ? velocity_ + (speed - velocity_) * kSampleWeight : speed;
    speedKnown_ = true;
    sampleTime_ = now;
    sampleFinger_ = finger;
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    if (engine().time() - sampleTime_ > kStillBeforeRelease) velocity_ = 0.0f;
    const bool atEnd =
        (velocity_ < 0.0f && offset_ <= 0.0f) || (velocity_ > 0.0f && offset_ >= maxOffset());
    gliding_ = std::abs(velocity_) >= stopSpeed && !atEnd;
    if (!gliding_) velocity_ = 0.0f;
}

void ScrollView::Update(float dt) {
    if (!gliding_ && !dragging_) return;
    if (dragging_) {
        // A touch the system took away ends the drag where it is, without a fling.
        if (dragTouch_ != engine().touchesEnded()) {
            dragging_ = false;
            velocity_ = 0.0f;
        }
        return;
    }
    // Exponential slow-down, integrated exactly so the glide is the same at any frame rate.
    const float tau = std::max(decay, 1e-3f);
    const float keep = std::exp(-dt / tau);
    const float next = offset_ + velocity_ * tau * (1.0f - keep);
    velocity_ *= keep;
    offset_ = Clamped(next);
    if (offset_ != next || std::abs(velocity_) < stopSpeed) {
        gliding_ = false;
        velocity_ = 0.0f;
    }
    Place();
}

void ScrollView::Register(ComponentRegistry& r) {
    r.AddField<ScrollView>("offset", [](const ScrollView& v) { return Value(v.offset()); });
    r.AddField<ScrollView>("maxOffset", [](const ScrollView& v) { return Value(v.maxOffset()); });
    r.AddField<ScrollView>("moving", [](const ScrollView& v) { return Value(v.moving()); });
    // Canvas pixels from the start.
    r.AddMethod<ScrollView>("ScrollTo", [](ScrollView& v, const Arg& a) {
        if (const auto* px = std::get_if<std::int64_t>(&a)) v.ScrollTo(static_cast<float>(*px));
    });
    // A tile by its path below the content ("Tile 7") or by its index.
    r.AddMethod<ScrollView>("ScrollToChild", [](ScrollView& v, const Arg& a) {
        GameObject* content = v.content();
        if (!content) return;
        GameObject* tile = nullptr;
        if (const auto* path = std::get_if<std::string>(&a)) tile = content->FindPath(*path);
        if (const auto* index = std::get_if<std::int64_t>(&a))
            tile = content->GetChild(static_cast<int>(*index));
        if (tile && tile != content) v.ScrollToChild(*tile);
    });
}

}  // namespace qv
