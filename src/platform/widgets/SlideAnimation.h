#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

// Beside an Animator: when the Animator's `parameter` turns true, the object is shown and
// slides in from beyond the `from` edge of the canvas to where the scene placed it, easing
// out; when it turns false, it slides back out and is then hidden.
//
// The Animator tells it of the change at once, so a hidden panel (which gets no phases) still
// opens; the slide itself runs in Update while the object is shown. While it leaves, the
// panel and everything on it let taps through to what is behind. Until the first change the
// panel counts as open when the scene shows it; where the scene places it is its resting place.
class SlideAnimation : public Component, public AnimatorListener {
    QV_COMPONENT(SlideAnimation)
  public:
    enum class Edge : std::uint8_t { Bottom, Top, Left, Right };
    std::string parameter;
    Edge from = Edge::Bottom;
    float duration = 0.25f;

    SlideAnimation() = default;
    explicit SlideAnimation(std::string param, Edge edge = Edge::Bottom)
        : parameter(std::move(param)), from(edge) {}

    // How far in it is: 0 beyond the edge, 1 at rest.
    float shown() const { return t_; }
    bool sliding() const { return t_ != (open_ ? 1.0f : 0.0f); }
    bool open() const { return open_; }

    void OnAnimatorBool(std::string_view name, bool value) override;
    void Update(float dt) override;
    bool AcceptsPointer(Vec2) const override { return open_; }

  private:
    void KeepRest();
    // The shift from the resting place to just beyond the edge, in the parent's units.
    Vec2 Away() const;
    void Place();

    bool haveRest_ = false;
    Vec2 rest_;
    Vec2 away_;
    float t_ = 1.0f;  // the scene's own placement counts as shown
    bool open_ = true;
};

}  // namespace qv
