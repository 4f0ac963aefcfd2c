#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

class MeshRenderer;

// Plays a picture sequence on its object's mesh renderer at `fps`, advancing only while the
// new-kind announcement runs ("BoomFrame" 1). The material is shared, so every object drawn
// with it shows the same frame; the sequence goes on where the last announcement left it.
class Animation_seq : public Component {
    QV_COMPONENT(Animation_seq)
  public:
    float fps = 24.0f;
    std::vector<std::string> frames;  // in playing order
    int frameIndex = 0;               // the next frame to show
    MeshRenderer* rendererMy = nullptr;

    void OnStart() override;

  private:
    void NextFrame();
};

}  // namespace qv
