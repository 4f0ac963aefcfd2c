#include "platform/widgets/SlideAnimation.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace qv {

namespace {
float EaseOut(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}
}  // namespace

void SlideAnimation::KeepRest() {
    if (haveRest_) return;
    GameObject& self = gameObject();
    if (self.rect.stretch) {
        // Slid by its position, so a stretched panel is pinned where it stretches to now.
        const Rect r = self.WorldRect();
        const Rect p = self.parent()
                           ? self.parent()->WorldRect()
                           : Rect{0.0f, 0.0f, Engine::kCanvasWidth, Engine::kCanvasHeight};
        const float k = self.parent() && self.parent()->rect.unitScale > 0.0f
                            ? self.parent()->rect.unitScale
                            : 1.0f;
        self.rect.stretch = false;
        self.rect.anchor = {0.0f, 0.0f};
        self.rect.pivot = {0.0f, 0.0f};
        self.rect.size = {r.w / k, r.h / k};
        self.rect.position = {(r.x - p.x) / k, (r.y - p.y) / k};
    }
    rest_ = self.rect.position;
    haveRest_ = true;
    away_ = Away();
}

Vec2 SlideAnimation::Away() const {
    const GameObject& self = gameObject();
    const Rect r = self.WorldRect();  // at rest: called before the first move
    const Rect screen = self.scene().engine().ScreenRect();
    const float k = self.parent() && self.parent()->rect.unitScale > 0.0f
                        ? self.parent()->rect.unitScale
                        : 1.0f;
    switch (from) {
        // Out past the screen's edge, which a tall screen puts beyond the layout's.
        case Edge::Bottom:
            return {0.0f, (screen.y + screen.h - r.y) / k};
        case Edge::Top:
            return {0.0f, (screen.y - (r.y + r.h)) / k};
        case Edge::Left:
            return {-(r.x + r.w) / k, 0.0f};
        case Edge::Right:
            return {(Engine::kCanvasWidth - r.x) / k, 0.0f};
    }
    return {};
}

void SlideAnimation::Place() {
    gameObject().rect.position = rest_ + away_ * (1.0f - EaseOut(t_));
}

void SlideAnimation::OnAnimatorBool(std::string_view name, bool value) {
    if (name != parameter) return;
    if (!haveRest_) {
        // Until the first change the panel is as the scene left it: shown means open.
        open_ = gameObject().activeSelf();
        t_ = open_ ? 1.0f : 0.0f;
        KeepRest();
    }
    if (value == open_) return;
    open_ = value;
    GameObject& self = gameObject();
    if (open_) {
        if (!self.activeSelf()) {
            t_ = 0.0f;
            Place();  // beyond the edge before anything sees it shown
            self.SetActive(true);
        }
        return;
    }
    if (!self.activeInHierarchy() || t_ == 0.0f) {
        // Not on screen, or closed before it came in: nothing to watch leave.
        t_ = 0.0f;
        self.rect.position = rest_;
        self.SetActive(false);
    }
}

void SlideAnimation::Update(float dt) {
    const float target = open_ ? 1.0f : 0.0f;
    if (t_ == target) return;
    const float step = duration > 0.0f ? dt / duration : 1.0f;
    // Within a hair of the end counts as there: frame steps rarely sum to exactly 1.
    constexpr float kHair = 1e-4f;
    t_ = open_ ? (t_ + step >= 1.0f - kHair ? 1.0f : t_ + step)
               : (t_ - step <= kHair ? 0.0f : t_ - step);
    Place();
    if (!open_ && t_ == 0.0f) {
        // Hidden at its resting place, so the scene's layout reads as it was built.
        gameObject().rect.position = rest_;
        gameObject().SetActive(false);
    }
}

void SlideAnimation::Register(ComponentRegistry& r) {
    r.AddField<SlideAnimation>("open", [](const SlideAnimation& s) { return Value(s.open()); });
    r.AddField<SlideAnimation>("shown", [](const SlideAnimation& s) { return Value(s.shown()); });
    r.AddField<SlideAnimation>("sliding",
                               [](const SlideAnimation& s) { return Value(s.sliding()); });
}

}  // namespace qv
