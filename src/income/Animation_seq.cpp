#include "income/Animation_seq.h"

#include "income/LoadingScreen.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/PrefStore.h"
#include "state/Constants.h"

namespace qv {

void Animation_seq::OnStart() {
    rendererMy = gameObject().GetComponent<MeshRenderer>();
    NextFrame();
    // A rate of zero or less would repeat every frame or never end a wait: no repeats then.
    if (!(fps > 0.0f)) {
        Log("Animation_seq: frame rate must be above 0");
        return;
    }
    const float interval = 1.0f / fps;
    InvokeRepeating([this] { NextFrame(); }, interval, interval);
}

void Animation_seq::NextFrame() {
    if (prefs().GetInt("BoomFrame") != 1) return;
    if (!rendererMy || !rendererMy->sharedMaterial || frames.empty()) return;
    if (frameIndex < 0 || frameIndex >= static_cast<int>(frames.size())) frameIndex = 0;
    rendererMy->sharedMaterial->mainPicture = frames[static_cast<std::size_t>(frameIndex)];
    frameIndex = (frameIndex + 1) % static_cast<int>(frames.size());
}

void Animation_seq::Register(ComponentRegistry& r) {
    r.AddField("fps", &Animation_seq::fps);
    r.AddField("frames", &Animation_seq::frames);
    r.AddField("frameIndex", &Animation_seq::frameIndex);
    // The renderer as what it shows: its shared material's main picture.
    r.AddField<Animation_seq>("rendererMy", [](const Animation_seq& a) {
        return a.rendererMy && a.rendererMy->sharedMaterial
                   ? Value(a.rendererMy->sharedMaterial->mainPicture)
                   : Value(nullptr);
    });
}

}  // namespace qv
