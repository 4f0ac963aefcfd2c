#include "platform/MeshRenderer.h"

#include "platform/ComponentRegistry.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"

namespace qv {

void MeshRenderer::Draw(DrawList& out) const {
    if (!sharedMaterial) return;
    Rect r = gameObject().WorldRect();
    if (sharedMaterial->mainPicture.empty())
        out.Fill(r, sharedMaterial->tint);
    else
        out.Picture(r, sharedMaterial->mainPicture, sharedMaterial->tint);
}

// Nothing to read: tools see it through its object.
void MeshRenderer::Register(ComponentRegistry&) {}

}  // namespace qv
