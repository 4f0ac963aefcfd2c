/*
 * Compares the saved "SlotFull" and "BinHint" values on each update, to open the guide's panel
 * once and to close it when the board has room.
 */
#include "guide/BinHint.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/PrefStore.h"

namespace qv {

void BinHint::Update(float /*dt*/) {
    if (!Panel) return;
    PrefStore& p = prefs();
    const bool full = p.GetInt("SlotFull") == 1;
    if (p.GetInt("BinHint") != 1) {
        if (!full) return;
        // Nothing here clears this flag, so a board that fills up again does not reopen the panel.
        p.SetInt("BinHint", 1);
        Panel->SetActive(true);
        Log("BinHint: the board is full; the guide points at the Bin");
        return;
    }
    // Room made: the line has done its work.
    if (!full && Panel->activeSelf()) Panel->SetActive(false);
}

void BinHint::Close() {
    if (Panel) Panel->SetActive(false);
}

void BinHint::Register(ComponentRegistry& r) {
    r.AddField("Panel", &BinHint::Panel);
    r.AddMethod<BinHint>("Close", &BinHint::Close);
}

}  // namespace qv
