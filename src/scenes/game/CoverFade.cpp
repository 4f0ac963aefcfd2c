/*
 * Watches the loading cover each frame and, on the frame it turns from shown to hidden, puts the
 * copy up in its place. One timer then holds the copy at full strength and fades it out, after
 * which the copy is hidden. A cover that returns cancels the fade.
 */
#include "scenes/game/CoverFade.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace qv::game {

void CoverFade::Show(float alpha) {
    const auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    if (background) background->color.a = a;
    // The panel peaks at 215, so it stays see-through: a = 128 gives 107.
    if (titlePanel) titlePanel->color.a = static_cast<std::uint8_t>(a * 215 / 255);
    if (title) title->color.a = a;
}

void CoverFade::Update(float dt) {
    const bool coverShown = cover && cover->activeSelf();
    if (coverWasShown_ && !coverShown && copy) {
        // Dressed as the cover was: its era background.
        for (int i = 0; cover && i < cover->childCount(); ++i) {
            const GameObject* bg = cover->GetChild(i);
            const Image* picture = bg->activeSelf() ? bg->GetComponent<Image>() : nullptr;
            if (picture && background && picture->picture.rfind("era ", 0) == 0) {
                background->picture = picture->picture;
                break;
            }
        }
        copy->SetActive(true);
        t_ = 0.0f;
        Show(1.0f);
    }
    // Stored after the test above, so one disappearance starts one fade.
    coverWasShown_ = coverShown;
    if (coverShown && copy && copy->activeSelf()) {
        copy->SetActive(false);  // the cover is back: it shows itself
        t_ = -1.0f;
    }
    if (t_ < 0.0f) return;
    t_ += dt;
    // Leaving here also keeps a zero `fade` from reaching the division below.
    if (t_ >= hold + fade) {
        t_ = -1.0f;
        if (copy) copy->SetActive(false);
        return;
    }
    // With the default times, t_ = 0.575 is halfway through the fade: alpha 0.5.
    Show(t_ <= hold ? 1.0f : 1.0f - (t_ - hold) / fade);
}

// Nothing to read: tools see it through its object.
void CoverFade::Register(ComponentRegistry&) {}

}  // namespace qv::game
