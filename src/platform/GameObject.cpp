/*
 * Keeps the scene tree's links, activity state and rectangle geometry consistent. Each object
 * caches whether it is active in the hierarchy, and SetActive, SetParent and Destroy recompute
 * that through RefreshActive, which tells the scene which components to start or stop. Geometry is
 * not cached: each query climbs the parents through ParentRect and LayoutRect, so a change to any
 * ancestor's rect shows at the next call.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <atomic>

#include "platform/Engine.h"
#include "platform/Scene.h"

namespace qv {

namespace {
// Ids start at 1, and the atomic increment keeps them distinct even when objects are made on
// several threads.
std::atomic<std::uint64_t> nextObjectId{1};
}

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), id_(nextObjectId++), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // An object switched on under an inactive parent stays inactive until the parent's own refresh
    // reaches it.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    bool was = activeInHierarchy_;
    // Stored before the scene calls, so whatever they run already reads the new state.
    activeInHierarchy_ = now;
    if (now != was) {
        for (auto& c : components_) {
            if (now)
                scene_->Activate(*c);
            else
                scene_->Deactivate(*c);
        }
    }
    // Children are visited even when nothing changed here; one whose own state is unchanged makes
    // no scene call.
    for (auto& ch : children_) ch->RefreshActive(now);
}

void GameObject::Destroy() {
    if (destroyed_) return;
    // Children go with their parent; each stops getting phases at once.
    for (auto& ch : children_) ch->Destroy();
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Must precede RefreshActive, which reads this flag to turn the object off.
    destroyed_ = true;
    RefreshActive(parentActive);
    scene_->anyDestroyed_ = true;
}

// Leaves `rect` as it is, so the object takes its place relative to the new parent and may move on
// the canvas.
void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& u) { return u.get() == this; });
    if (it == from.end()) return;
    // Ownership leaves the list before the slot is erased; erasing first would delete this very
    // object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));
    RefreshActive(parent ? parent->activeInHierarchy_ : true);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Position in the owning list, with destroyed siblings still counted, so it agrees with GetChild.
int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& ch : children_)
        if (!ch->destroyed_ && ch->name_ == name) return ch.get();
    return nullptr;
}

// Empty parts are skipped, so "a//b" finds the same object as "a/b" and an empty path gives this
// object. A part that is not found ends the walk with nullptr.
GameObject* GameObject::FindPath(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) at = at->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

GameObject* GameObject::AddChild(std::string name) {
    return scene_->CreateObject(std::move(name), this);
}

Component* GameObject::GetComponentByType(std::string_view type) const {
    for (const auto& c : components_)
        if (c->TypeNameOf() == type) return c.get();
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    // The component knows its object and is owned by it before the scene hears of it.
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->Register(raw);
}

// Uses the parent's LayoutRect, not its WorldRect, so children don't shift when the parent reaches
// for the screen's edges. A root lies in the whole canvas.
Rect GameObject::ParentRect() const {
    if (parent_) return parent_->LayoutRect();
    return {0.0f, 0.0f, Engine::kCanvasWidth, Engine::kCanvasHeight};
}

Rect GameObject::WorldRect() const {
    Rect r = LayoutRect();
    if (!rect.reachTop && !rect.reachBottom) return r;
    const Engine::ScreenSpan& span = scene_->engine().screenSpan();
    if (rect.reachTop && span.top < r.y) {
        r.h += r.y - span.top;
        r.y = span.top;
    }
    // Growing the top left the bottom edge where it was, so this still compares the laid-out
    // bottom. A rectangle from 0 to 1920 on a span of -200 to 2120 ends with y -200 and h 2320.
    if (rect.reachBottom && span.bottom > r.y + r.h) r.h = span.bottom - r.y;
    return r;
}

Rect GameObject::TouchRect() const {
    Rect r = WorldRect();
    if (r.w < rect.minTouch) {
        // With width 60, minTouch 100 and pivot 0.5, the left edge moves 20 left and the right
        // edge 20 right.
        r.x -= (rect.minTouch - r.w) * rect.touchPivot.x;
        r.w = rect.minTouch;
    }
    if (r.h < rect.minTouch) {
        r.y -= (rect.minTouch - r.h) * rect.touchPivot.y;
        r.h = rect.minTouch;
    }
    return r;
}

Rect GameObject::LayoutRect() const {
    // One walk up the parents: the position and the size both come from the same parent rect.
    Rect pr = ParentRect();
    if (rect.stretch)
        return {pr.x + rect.inset, pr.y + rect.inset, pr.w - 2 * rect.inset, pr.h - 2 * rect.inset};
    const float k = ParentScale();
    Vec2 p = PositionIn(pr);
    // Size and position are both in the parent's units: at a scale of 120, a size of 0.5 is 60
    // canvas pixels.
    Vec2 size = rect.size * k;
    return {p.x - rect.pivot.x * size.x, p.y - rect.pivot.y * size.y, size.x, size.y};
}

Vec2 GameObject::WorldPosition() const {
    return PositionIn(ParentRect());
}

Vec2 GameObject::PositionIn(const Rect& pr) const {
    if (rect.stretch) return {pr.x + pr.w * rect.pivot.x, pr.y + pr.h * rect.pivot.y};
    const float k = ParentScale();
    return {pr.x + pr.w * rect.anchor.x + rect.position.x * k,
            pr.y + pr.h * rect.anchor.y + rect.position.y * k};
}

// Inverts PositionIn. Stretch has to go first, because a stretched rectangle ignores `position`.
void GameObject::SetWorldPosition(Vec2 p) {
    rect.stretch = false;
    Rect pr = ParentRect();
    const float k = ParentScale();
    rect.position = {(p.x - (pr.x + pr.w * rect.anchor.x)) / k,
                     (p.y - (pr.y + pr.h * rect.anchor.y)) / k};
}

const GameObject* GameObject::SpaceRoot() const {
    // Starts at the parent: an object's own unitScale applies to its children, not to itself.
    for (const GameObject* a = parent_; a; a = a->parent_)
        if (a->rect.unitScale != 1.0f && a->rect.unitScale > 0.0f) return a;
    return nullptr;
}

Vec2 GameObject::SpacePosition() const {
    const GameObject* root = SpaceRoot();
    Vec2 w = WorldPosition();
    if (!root) return w;
    // The space's origin is the top-left corner of the root's WorldRect. With that corner at x 0
    // and a scale of 120, canvas x 600 reads as 5.
    Rect r = root->WorldRect();
    return {(w.x - r.x) / root->rect.unitScale, (w.y - r.y) / root->rect.unitScale};
}

void GameObject::SetSpacePosition(Vec2 p) {
    const GameObject* root = SpaceRoot();
    if (!root) return SetWorldPosition(p);
    Rect r = root->WorldRect();
    SetWorldPosition({r.x + p.x * root->rect.unitScale, r.y + p.y * root->rect.unitScale});
}

}  // namespace qv
