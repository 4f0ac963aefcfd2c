/*
 * Takes in a save text from elsewhere and either restores it at once or lets the player choose.
 * OfferCode unwraps and expands a pasted code, then joins the same route through Offer. Offer
 * leaves the text in incoming, and UseIncoming or KeepHere consumes it; while incoming is empty
 * both do nothing. UseIncoming only stages the text and loads scene 0, and the store itself is
 * replaced by ApplyStaged in OnCreate.
 */
#include "online/ConflictChoice.h"

#include "online/SaveCode.h"
#include "online/SaveSnapshot.h"
#include "platform/ComponentRegistry.h"
#include "platform/Deflater.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"

namespace qv {

namespace {
constexpr const char* kForeign = "This is not a Quorvane save code";
constexpr const char* kDamaged = "This save code is damaged: copy it again, whole";
}  // namespace

ConflictChoice::~ConflictChoice() {
    *alive_ = false;
}

// The second half of UseIncoming: ApplyStaged returns true when a staged save was put in, and only
// then is it logged.
void ConflictChoice::OnCreate() {
    if (SaveSnapshot::ApplyStaged(prefs())) engine().log().Write("ConflictChoice: save restored");
}

void ConflictChoice::Offer(std::string storeText) {
    PrefMap values;
    std::string why;
    // A text that does not parse changes nothing: an earlier offer still waiting keeps its
    // incoming and outcome.
    if (!SaveSnapshot::Parse(storeText, values, why)) return;
    incoming = std::move(storeText);
    outcome = "offered";
    // No game here means nothing to compare, so the panel is skipped. UseIncoming reads incoming,
    // which therefore has to be set first.
    if (!SaveSnapshot::HoldsProgress(prefs())) return UseIncoming();
    const Resources* resources = &engine().resources();
    if (hereText) hereText->text = SaveSnapshot::Summarise(prefs(), resources).Text();
    if (incomingText) incomingText->text = SaveSnapshot::Summarise(values, resources).Text();
    choosing = true;
    if (panel) panel->SetActive(true);
}

void ConflictChoice::OfferCode(const std::string& code,
                               std::function<void(const std::string&)> refused) {
    std::string packed;
    switch (SaveCode::Unwrap(code, packed)) {
        case SaveCode::Read::Foreign:
            return refused(kForeign);
        case SaveCode::Read::Damaged:
            return refused(kDamaged);
        case SaveCode::Read::Ok:
            break;
    }
    Deflater* deflate = engine().services().deflate;
    if (!deflate) return refused("Save codes cannot be read on this device");
    deflate->Expand(std::move(packed), SaveSnapshot::kMaxStoreBytes,
                    [this, alive = alive_, refused](bool ok, std::string text) {
                        // The answer may come after the scene has gone; then neither Offer nor
                        // refused is called.
                        if (!*alive) return;
                        // Parsed here only to tell the caller why a text fails, as Offer drops a
                        // bad one without a word.
                        PrefMap values;
                        std::string why;
                        // A good checksum over a stream that is no store: another program's.
                        if (!ok || !SaveSnapshot::Parse(text, values, why))
                            return refused(ok ? kForeign : kDamaged);
                        Offer(std::move(text));
                    });
}

void ConflictChoice::UseIncoming() {
    if (incoming.empty()) return;
    PrefStore& p = prefs();
    // The present game is read and put aside before Stage writes to the same store. A store
    // without progress is not worth keeping and is passed over.
    if (SaveSnapshot::HoldsProgress(p))
        SaveSnapshot::KeepAside(p, SaveSnapshot::StoreText(p),
                                engine().device().Now().UnixSeconds());
    SaveSnapshot::Stage(p, incoming);
    // Written out before the scene changes, so a restore cut short by closing the app can be
    // finished at the next start.
    p.SaveNow();
    // Emptied so that a second tap cannot stage the save again.
    incoming.clear();
    choosing = false;
    outcome = "restored";
    if (panel) panel->SetActive(false);
    engine().LoadScene(0);
}

// The mirror of UseIncoming: the incoming text is the one put aside, and no scene is loaded
// because the game here goes on.
void ConflictChoice::KeepHere() {
    if (incoming.empty()) return;
    SaveSnapshot::KeepAside(prefs(), incoming, engine().device().Now().UnixSeconds());
    incoming.clear();
    choosing = false;
    outcome = "kept";
    if (panel) panel->SetActive(false);
}

void ConflictChoice::Register(ComponentRegistry& r) {
    r.AddField("panel", &ConflictChoice::panel);
    r.AddField("hereText", &ConflictChoice::hereText);
    r.AddField("incomingText", &ConflictChoice::incomingText);
    r.AddField("choosing", &ConflictChoice::choosing);
    r.AddField("outcome", &ConflictChoice::outcome);
    r.AddMethod<ConflictChoice>("UseIncoming", &ConflictChoice::UseIncoming);
    r.AddMethod<ConflictChoice>("KeepHere", &ConflictChoice::KeepHere);
}

}  // namespace qv
