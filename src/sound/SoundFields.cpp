/*
 * Gives the sound components' members string names, with readers that turn object, component,
 * label and image pointers into a Value. SoundCues offers fields only, while SoundSettings also
 * offers its four panel operations.
 */
#include "sound/SoundFields.h"

#include "board/Inventory.h"
#include "income/ItemValue.h"
#include "income/MoneySystem.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "sound/SoundCues.h"
#include "sound/SoundSettings.h"
#include "state/Constants.h"

namespace qv {

void RegisterSoundCues(ComponentRegistry& r) {
    using C = SoundCues;
    r.AddField<C>("s", [](const C& c) { return ComponentValue(c.s); });
    r.AddField<C>("ms", [](const C& c) { return ComponentValue(c.ms); });
    r.AddField<C>("env", [](const C& c) { return ComponentValue(c.env); });
    // The list is built anew on each read, in the order of payPoints, so after OnStart it also
    // shows the finish lines found in the scene when none were wired.
    r.AddField<C>("payPoints", [](const C& c) {
        Value::List list;
        for (const ItemValue* v : c.payPoints) list.push_back(ComponentValue(v));
        return Value{std::move(list)};
    });
    r.AddField<C>("boardWarning", [](const C& c) { return ObjectValue(c.boardWarning); });
    r.AddField<C>("laneFull", [](const C& c) { return ObjectValue(c.laneFull); });
    r.AddField<C>("loadingCover", [](const C& c) { return ObjectValue(c.loadingCover); });
    r.AddField("buyAnswerSeconds", &C::buyAnswerSeconds);
}

void RegisterSoundSettings(ComponentRegistry& r) {
    using S = SoundSettings;
    r.AddField<S>("panel", [](const S& s) { return ObjectValue(s.panel); });
    r.AddField<S>("soundText", [](const S& s) { return TextValue(s.soundText); });
    r.AddField<S>("musicText", [](const S& s) { return TextValue(s.musicText); });
    r.AddField<S>("soundFace", [](const S& s) { return ImageValue(s.soundFace); });
    r.AddField<S>("musicFace", [](const S& s) { return ImageValue(s.musicFace); });
    // These two report what Apply last put into effect; a key changed in the store shows here only
    // after the next Apply.
    r.AddField("soundOn", &S::soundOn);
    r.AddField("musicOn", &S::musicOn);
    r.AddMethod<S>("Open", &S::Open);
    r.AddMethod<S>("Close", &S::Close);
    r.AddMethod<S>("ToggleSound", &S::ToggleSound);
    r.AddMethod<S>("ToggleMusic", &S::ToggleMusic);
}

}  // namespace qv
