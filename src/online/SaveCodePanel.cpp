/*
 * Runs the panel that turns the current game into a code and takes one back. Copying compresses
 * the store's text, wraps it and offers it to both the field and the clipboard; restoring hands
 * the field's text to the conflict check. The busy flag lets one of these run at a time, and a
 * restore ends either in the callback with a message or in Update, which closes the panel.
 */
#include "online/SaveCodePanel.h"

#include "online/ConflictChoice.h"
#include "online/SaveCode.h"
#include "online/SaveSnapshot.h"
#include "platform/Clipboard.h"
#include "platform/ComponentRegistry.h"
#include "platform/Deflater.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"

namespace qv {

// Pending callbacks hold their own share of this flag, so they can still read it after the panel
// is gone.
SaveCodePanel::~SaveCodePanel() {
    *alive_ = false;
}

void SaveCodePanel::Say(const std::string& s) {
    if (statusText) statusText->text = s;
}

void SaveCodePanel::Open() {
    if (panel) panel->SetActive(true);
    Say("Copy a code to keep your game, or paste one to bring a game here.");
}

void SaveCodePanel::Close() {
    if (panel) panel->SetActive(false);
}

void SaveCodePanel::CopyCode() {
    Deflater* deflate = engine().services().deflate;
    if (!deflate || busy) return;
    busy = true;
    deflate->Compress(SaveSnapshot::StoreText(prefs()),
                      [this, alive = alive_](bool ok, std::string packed) {
                          // Must come before any use of a member, since the panel may have been
                          // destroyed while the compression ran.
                          if (!*alive) return;
                          busy = false;
                          if (!ok) return Say("The save code could not be made.");
                          const std::string code = SaveCode::Wrap(packed);
                          // The field is filled before the clipboard is tried, so the code is
                          // there to select by hand if the copy fails.
                          if (field) field->SetText(code);
                          Clipboard* clipboard = engine().services().clipboard;
                          if (clipboard && clipboard->Copy(code))
                              Say("Save code copied. Keep it somewhere safe; anyone with it "
                                  "can play your game.");
                          else
                              Say("Could not reach the clipboard: select the code in the "
                                  "field and copy it.");
                      });
}

void SaveCodePanel::PasteCode() {
    Clipboard* clipboard = engine().services().clipboard;
    // A missing clipboard counts as an empty one and leads to the same hint.
    const std::string text = clipboard ? clipboard->Paste() : std::string();
    if (text.empty()) return Say("Nothing to paste: tap the field and paste the code there.");
    if (field) field->SetText(text);
}

void SaveCodePanel::RestoreCode() {
    if (!conflict || !field || busy) return;
    if (field->text.empty()) return Say("Paste a save code into the field first.");
    // Set before the offer, so that an answer arriving within the call clears it and is not
    // overwritten afterwards.
    busy = true;
    Say("Reading the code...");
    conflict->OfferCode(field->text, [this, alive = alive_](const std::string& why) {
        if (!*alive) return;
        busy = false;
        Say(why);
    });
    // Checks at once whether the offer has already led to a choice or a restore, instead of
    // leaving the panel open until the next frame.
    Update(0.0f);
}

// Does nothing unless a restore is under way: a refusal has already cleared busy through the
// callback, which leaves the panel open with its message.
void SaveCodePanel::Update(float /*dt*/) {
    // An accepted code ends in the conflict choice, or a restart with the restored game.
    if (!busy || !conflict || !(conflict->choosing || conflict->outcome == "restored")) return;
    busy = false;
    Say("");
    Close();
}

void SaveCodePanel::Register(ComponentRegistry& r) {
    r.AddField("panel", &SaveCodePanel::panel);
    r.AddField("field", &SaveCodePanel::field);
    r.AddField("statusText", &SaveCodePanel::statusText);
    r.AddField("conflict", &SaveCodePanel::conflict);
    r.AddField("busy", &SaveCodePanel::busy);
    r.AddMethod<SaveCodePanel>("Open", &SaveCodePanel::Open);
    r.AddMethod<SaveCodePanel>("Close", &SaveCodePanel::Close);
    r.AddMethod<SaveCodePanel>("CopyCode", &SaveCodePanel::CopyCode);
    r.AddMethod<SaveCodePanel>("PasteCode", &SaveCodePanel::PasteCode);
    r.AddMethod<SaveCodePanel>("RestoreCode", &SaveCodePanel::RestoreCode);
}

}  // namespace qv
