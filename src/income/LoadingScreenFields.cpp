/*
 * Registers the fields of LoadingScreen and Animation_seq by name, with lambdas turning pointers
 * and lists into values.
 */
#include "income/Animation_seq.h"
#include "income/IncomeFields.h"
#include "income/LoadingScreen.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/MeshRenderer.h"
#include "state/Constants.h"

namespace qv {

void RegisterLoadingScreen(ComponentRegistry& r) {
    using L = LoadingScreen;
    r.AddField<L>("loadingScreenObj", [](const L& l) { return ObjectValue(l.loadingScreenObj); });
    r.AddField<L>("bg", [](const L& l) { return ObjectList(l.bg); });
    r.AddField<L>("s", [](const L& l) { return ComponentValue(l.s); });
}

void RegisterAnimationSeq(ComponentRegistry& r) {
    using A = Animation_seq;
    // Numbers can go by member pointer; the frame list and the renderer need a conversion first.
    r.AddField("fps", &A::fps);
    r.AddField<A>("frames", [](const A& a) { return ListValue(a.frames); });
    r.AddField("frameIndex", &A::frameIndex);
    // The renderer as what it shows: its shared material's main picture.
    r.AddField<A>("rendererMy", [](const A& a) {
        // Both the renderer and its shared material may be unset; testing them in this order
        // avoids following a null pointer and yields a null value instead.
        return a.rendererMy && a.rendererMy->sharedMaterial
                   ? Value(a.rendererMy->sharedMaterial->mainPicture)
                   : Value(nullptr);
    });
}

}  // namespace qv
