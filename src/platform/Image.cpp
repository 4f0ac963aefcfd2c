/*
 * Draws its object's WorldRect as a picture or a flat fill, and exposes its state to the component
 * registry for reading.
 */
#include "platform/Image.h"

#include "platform/ComponentRegistry.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"

namespace qv {

void Image::Draw(DrawList& out) const {
    // Full transparency emits no draw command at all.
    if (color.a == 0) return;
    Rect r = gameObject().WorldRect();
    if (picture.empty())
        out.Fill(r, color);
    else
        out.Picture(r, picture, color);
}

void Image::Register(ComponentRegistry& r) {
    r.AddField("picture", &Image::picture);
    r.AddField<Image>("enabled", [](const Image& i) { return Value(i.enabled()); });
    r.AddField<Image>("color", [](const Image& i) {
        // Channels are widened to int, listed as red, green, blue, alpha.
        return Value(Value::List{int{i.color.r}, int{i.color.g}, int{i.color.b}, int{i.color.a}});
    });
}

}  // namespace qv
