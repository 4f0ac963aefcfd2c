/*
 * Finds out what to play by comparing two snapshots of the game, one per frame. Look fills now_
 * from the store and the live objects, Update plays a cue for each difference from seen_, and the
 * two are then swapped. Button taps arrive separately through the click observer: OnButton either
 * clicks at once or starts buyWait_, which Update settles. OnStart has to run first, because it
 * sets the gift kinds and the count keys that Look relies on.
 */
#include "sound/SoundCues.h"

#include <algorithm>
#include <utility>

#include "board/Inventory.h"
#include "income/ItemValue.h"
#include "income/LoadingScreen.h"
#include "income/MoneySystem.h"
#include "platform/AudioService.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "sound/GameSounds.h"
#include "state/BoardCount.h"
#include "state/Constants.h"

namespace qv {

void SoundCues::OnStart() {
    audio_ = engine().services().audio;
    if (payPoints.empty())
        for (Component* c : scene().components())
            if (auto* v = dynamic_cast<ItemValue*>(c)) payPoints.push_back(v);
    if (!loadingCover)
        if (auto* loading = scene().FindComponent<LoadingScreen>())
            loadingCover = loading->loadingScreenObj;
    giftBox_ = s ? s->totalItem : 0;
    videoGift_ = s ? s->videoGiftNumber : 0;
    const int kinds = std::max({giftBox_, videoGift_, 0});
    countKeys_.clear();
    // The keys are built once so that no frame has to format numbers. Entry 0 is a filler that
    // keeps index equal to kind; gift kinds 31 and 32, for example, would give 33 entries.
    for (int k = 0; k <= kinds; ++k) countKeys_.push_back(KindKey(k));
    // The observer finds this component through its object, so it never outlives it.
    Engine* e = &engine();
    const std::uint64_t id = gameObject().id();
    engine().SetClickObserver([e, id](Button& b) {
        GameObject* o = e->scene() ? e->scene()->ById(id) : nullptr;
        if (auto* cues = o ? o->GetComponent<SoundCues>() : nullptr) cues->OnButton(b);
    });
}

void SoundCues::Look(Seen& now) const {
    const PrefStore& p = prefs();
    now.counts.resize(countKeys_.size());
    // The snapshot is reused after each swap, so the two totals that are added up below must start
    // from zero.
    now.giftBoxes = 0;
    now.laps = 0;
    for (std::size_t k = 1; k < countKeys_.size(); ++k) now.counts[k] = p.GetInt(countKeys_[k]);
    if (env)
        for (const Item& item : env->items)
            if (item.itemName && (item.itemId == giftBox_ || item.itemId == videoGift_))
                ++now.giftBoxes;
    now.moneyKnown = ParseInt64(p.GetString("Money"), now.money);
    for (const ItemValue* v : payPoints) now.laps += v->lapsPaid;
    now.level = p.GetInt("level");
    now.adverts = p.GetInt("TotalAdsNumber");
    now.announcing = p.GetInt("itemMerge") == 1;
    now.boardWarning = boardWarning && boardWarning->activeInHierarchy();
    now.laneFull = laneFull && laneFull->activeInHierarchy();
}

void SoundCues::Play(const char* name, float pitch) {
    if (audio_) audio_->Play(name, pitch);
}

void SoundCues::Update(float dt) {
    Look(now_);
    const Seen& now = now_;
    const bool quiet = !primed_ || (loadingCover && loadingCover->activeInHierarchy());
    primed_ = true;
    if (quiet) {
        // The snapshot still moves on while quiet, so the first audible frame is compared with the
        // one just before it and not with the state before loading.
        std::swap(seen_, now_);
        buyWait_ = 0.0f;
        return;
    }
    const Seen& was = seen_;

    // The board: a merge takes two of a kind and gives one of the next.
    int merged = 0;
    // If kind 3 falls from 4 to 2 while kind 4 rises from 1 to 2, the merge made kind 4. Kinds are
    // visited in rising order, so with several merges in one frame the highest sets the pitch.
    for (std::size_t k = 2; k < now.counts.size(); ++k) {
        const int kind = static_cast<int>(k);
        if (kind == giftBox_ || kind == videoGift_) continue;
        if (now.counts[k] > was.counts[k] && now.counts[k - 1] - was.counts[k - 1] <= -2)
            merged = kind;
    }
    if (merged) Play("merge", MergePitch(merged));
    if (now.giftBoxes > was.giftBoxes) Play("giftDrop");
    if (now.giftBoxes < was.giftBoxes) Play("giftOpen");

    if (now.laps > was.laps) Play("coin");

    const bool bought = now.moneyKnown && was.moneyKnown && now.money < was.money;
    // Only the frame in which a warning appears counts; one that stays up does not repeat the
    // refusal.
    const bool warned = (now.boardWarning && !was.boardWarning) || (now.laneFull && !was.laneFull);
    if (bought) Play("purchase");
    if (warned) Play("refusal");
    // A purchase or a warning answers the tapped buy control, and ending the wait here prevents a
    // second, late refusal.
    if (bought || warned) {
        buyWait_ = 0.0f;
    } else if (buyWait_ > 0.0f) {
        // With the default 0.15 seconds and frames of 0.1, the first frame leaves 0.05 and the
        // second goes below zero and plays the refusal.
        buyWait_ -= dt;
        if (buyWait_ <= 0.0f) Play("refusal");  // nothing bought: too little money
    }

    if (now.level > was.level) Play("levelUp");
    if (now.announcing && !was.announcing) Play("newKind");
    if (now.adverts > was.adverts) Play("reward");
    std::swap(seen_, now_);
}

void SoundCues::OnButton(const Button& button) {
    // A buy control answers with its purchase or its refusal, not a tap.
    if (button.Calls("Buy") || button.Calls("BuyFastItemButton")) {
        buyWait_ = buyAnswerSeconds;
        return;
    }
    Play("tap");
}

void SoundCues::Register(ComponentRegistry& r) {
    r.AddField("s", &SoundCues::s);
    r.AddField("ms", &SoundCues::ms);
    r.AddField("env", &SoundCues::env);
    r.AddField("payPoints", &SoundCues::payPoints);
    r.AddField("boardWarning", &SoundCues::boardWarning);
    r.AddField("laneFull", &SoundCues::laneFull);
    r.AddField("loadingCover", &SoundCues::loadingCover);
    r.AddField("buyAnswerSeconds", &SoundCues::buyAnswerSeconds);
}

}  // namespace qv
