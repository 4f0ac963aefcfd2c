#pragma once

#include "platform/Component.h"

namespace qv {
class GameObject;
class Image;
class Text;
}  // namespace qv

namespace qv::game {

// Scene glue beside the loading cover: the cover goes the moment the shop is ready, often
// within a frame or two, so a copy of it stays a moment longer and fades out. The copy takes
// no touches, so the game can be played through it.
class CoverFade : public Component {
    QV_COMPONENT(CoverFade)
  public:
    GameObject* cover = nullptr;  // the loading cover; its shown child is the era background
    GameObject* copy = nullptr;   // what fades
    Image* background = nullptr;
    Image* titlePanel = nullptr;
    Text* title = nullptr;
    float hold = 0.35f;  // seconds fully shown
    float fade = 0.45f;  // seconds to fade out

    void Update(float dt) override;

  private:
    void Show(float alpha);
    bool coverWasShown_ = false;
    float t_ = -1.0f;  // seconds since the cover went; below 0: not fading
};

}  // namespace qv::game
