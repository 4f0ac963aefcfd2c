#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

// Shared by every renderer that uses it: replacing the main picture changes them all.
struct Material {
    std::string mainPicture;  // "_MainTex"
    Color tint{255, 255, 255, 255};
};

// Paints its object's rectangle with the shared material's main picture (a backdrop, a track).
class MeshRenderer : public Component {
    QV_COMPONENT(MeshRenderer)
  public:
    std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();

    void Draw(DrawList& out) const override;
};

}  // namespace qv
