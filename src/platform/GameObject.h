#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

class Scene;

// Where an object sits: a point `anchor` of the parent's rectangle (0..1 each way), plus
// `position` canvas pixels, holds the point `pivot` of this object's rectangle of `size`.
// With `stretch` the rectangle fills the parent's, inset by `inset` on every side.
// `unitScale` is how many canvas pixels one unit of this object's children measures: a track
// drawn 120 pixels to the unit keeps its runners' positions and sizes in track units.
struct RectTransform {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f, 0.0f};
    Vec2 size{0.0f, 0.0f};
    bool stretch = false;
    float inset = 0.0f;
    float unitScale = 1.0f;
    // On a screen taller than the layout, this rectangle's top (bottom) edge reaches out to
    // the screen's top (bottom) edge: backdrops, bars and covers fill the screen. Children keep
    // their places in the rectangle as laid out.
    bool reachTop = false;
    bool reachBottom = false;
    // A touch target smaller than this (canvas pixels, each way) takes touches in a rectangle
    // of this size round its centre, so a finger can hit it on a phone.
    float minTouch = 0.0f;
    // The point of the rectangle, as a share of its size from its top-left corner, that stays
    // put as it grows to minTouch: the centre, or {0.5, 1} to grow only upwards, away from a
    // neighbour below.
    Vec2 touchPivot{0.5f, 0.5f};
};

// A node of the scene tree. Owned by its parent (or by the scene when it is a root).
class GameObject {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& scene() const { return *scene_; }
    std::uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Removed at the end of the frame; until then it stays but gets no phase or event.
    void Destroy();
    bool destroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: a root), at the end of its children.
    void SetParent(GameObject* parent);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    int siblingIndex() const;
    GameObject* FindChild(std::string_view name) const;
    // Slash-separated names below this object: "ShopBg/Slot 1".
    GameObject* FindPath(std::string_view path) const;
    GameObject* AddChild(std::string name);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    Component* GetComponentByType(std::string_view type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

    RectTransform rect;
    // Its motion, and its children's, is slow drift that looks the same at a calm pace: a loop
    // that paces frames may slow down while nothing else moves (Engine::calmSpans).
    bool calmMotion = false;
    Rect WorldRect() const;
    // The rectangle as laid out, before reaching for the screen's edges.
    Rect LayoutRect() const;
    // Where touches land on it: WorldRect grown to rect.minTouch.
    Rect TouchRect() const;
    // The pivot point in canvas space.
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 p);
    // The pivot point in the units of the nearest ancestor with a unit scale (canvas pixels
    // when there is none): the space in which things walk and distances are measured.
    Vec2 SpacePosition() const;
    void SetSpacePosition(Vec2 p);

  private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    Rect ParentRect() const;
    Vec2 PositionIn(const Rect& parentRect) const;
    float ParentScale() const {
        return parent_ && parent_->rect.unitScale > 0.0f ? parent_->rect.unitScale : 1.0f;
    }
    // The nearest ancestor with a unit scale, or nullptr.
    const GameObject* SpaceRoot() const;

    Scene* scene_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace qv
