/*
 * Draws a ring of dots whose bright head moves on with time. Update turns elapsed seconds into a
 * lit index, and Draw works out each dot's place and fade from that index alone.
 */
#include "scenes/BusyDots.h"

#include <cmath>
#include <numbers>

#include "platform/ComponentRegistry.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"

namespace qv {

void BusyDots::OnEnable() {
    lit_ = 0;
    clock_ = 0.0f;
}

void BusyDots::Update(float dt) {
    clock_ += dt;
    // A loop, so one long frame can advance several dots and the remainder carries over: 0.25 s
    // moves two and leaves 0.05 s.
    while (clock_ >= kStepSeconds) {
        clock_ -= kStepSeconds;
        lit_ = (lit_ + 1) % kDots;
    }
}

void BusyDots::Draw(DrawList& out) const {
    const Rect r = gameObject().WorldRect();
    const Vec2 c = r.Centre();
    const float radius = std::min(r.w, r.h) * 0.36f;
    const float dot = std::min(r.w, r.h) * 0.2f;
    for (int i = 0; i < kDots; ++i) {
        // Dot 0 sits at the top; y grows downwards, so the rest follow clockwise.
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kDots;
        // The lit dot is brightest, the ones behind it fade out.
        const int behind = (lit_ - i + kDots) % kDots;
        // With eight dots, behind runs from 0 to 7 and alpha from 255 down to 73.
        const auto alpha = static_cast<std::uint8_t>(255 - behind * 26);
        out.Picture({c.x + radius * std::sin(a) - dot * 0.5f,
                     c.y - radius * std::cos(a) - dot * 0.5f, dot, dot},
                    "ui-pill", Color{color.r, color.g, color.b, alpha});
    }
}

void BusyDots::Register(ComponentRegistry& r) {
    r.AddField<BusyDots>("lit", [](const BusyDots& b) { return Value(b.lit()); });
}

}  // namespace qv
