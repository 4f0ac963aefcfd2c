/*
 * Holds a value within the slider's range and draws it as a filled share of the background bar.
 */
#include "platform/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"

namespace qv {

void Slider::SetValue(float v) {
    // NaN fails both comparisons in std::clamp and would come through unchanged.
    if (std::isnan(v)) v = minValue;
    value_ = std::clamp(v, minValue, maxValue);
}

void Slider::Draw(DrawList& out) const {
    Rect r = gameObject().WorldRect();
    out.Fill(r, background);
    float span = maxValue - minValue;
    // A value of 25 in 0 to 100 gives 0.25; an empty range gives 0 instead of a division by zero.
    float t = span > 0.0f ? (value_ - minValue) / span : 0.0f;
    if (t > 0.0f) out.Fill({r.x, r.y, r.w * t, r.h}, fill);
}

void Slider::Register(ComponentRegistry& r) {
    r.AddField<Slider>("value", [](const Slider& s) { return Value(s.value()); });
    r.AddField<Slider>("enabled", [](const Slider& s) { return Value(s.enabled()); });
}

}  // namespace qv
