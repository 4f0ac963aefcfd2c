#include "platform/Image.h"

#include "platform/DrawList.h"
#include "platform/GameObject.h"

namespace qv {

void Image::Draw(DrawList& out) const {
    if (color.a == 0) return;
    Rect r = gameObject().WorldRect();
    if (picture.empty())
        out.Fill(r, color);
    else
        out.Picture(r, picture, color);
}

}  // namespace qv
