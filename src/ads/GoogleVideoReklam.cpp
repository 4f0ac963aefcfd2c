#include "ads/GoogleVideoReklam.h"

#include "ads/AdsManager.h"
#include "board/Inventory.h"
#include "platform/AdService.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/PrefStore.h"
#include "shop/ShopController.h"
#include "state/Constants.h"

namespace qv {

int GoogleVideoReklam::RequestCode(int a) {
    return a == 0 || a == 1 || a == 2 || a == 4 ? a : 3;
}

void GoogleVideoReklam::OnCreate() {
    // The rewarded unit is config line 1, which the game's constants have read already.
    if (rewardedAdUnitId.empty() && Constants::textArray.size() > 1)
        rewardedAdUnitId = Constants::textArray[1];
}

void GoogleVideoReklam::OnStart() {
    PrefStore& p = prefs();
    // A request left over from the previous run is dropped.
    p.SetInt("GelenReklamIstegi", -1);
    Channel& ch = *channel_;
    ch.service = engine().services().ads;
    ch.prefs = &p;
    ch.adUnitId = rewardedAdUnitId;
    if (!ch.service) return Log("GoogleVideoReklam: no advertising service");
    ch.service->Initialize(appId);
    // One subscription to each event; the handlers hold the channel, not this component.
    AdEvents events;
    std::weak_ptr<Channel> weak = channel_;
    events.onRewardedClosed = [weak] {
        if (auto c = weak.lock()) {
            c->showing = false;
            if (c->service) c->service->LoadRewarded(c->adUnitId);
        }
    };
    events.onRewardEarned = [weak](const std::string&, double) {
        auto c = weak.lock();
        // Only for a video on screen, and once: a late or repeated event grants nothing more.
        if (!c || !c->showing || c->rewarded.exchange(true)) return;
        c->prefs->SetInt("OdulVer", 1);
    };
    ch.service->SetEvents(std::move(events));
    YeniReklamAl();
}

GoogleVideoReklam::~GoogleVideoReklam() {
    // After this no handler runs or is called again.
    if (channel_->service) channel_->service->SetEvents({});
}

void GoogleVideoReklam::requestRewardedAd(int a) {
    PrefStore& p = prefs();
    const int code = RequestCode(a);
    p.SetInt("GelenReklamIstegi", code);
    if (code == 1) p.SetInt("AdsWatching", 1);
    Channel& ch = *channel_;
    if (!ch.service) return;
    ch.rewarded = false;
    ch.showing = true;
    // Nothing loaded: nothing shows and the code stays pending.
    if (ch.service->ShowRewarded()) {
        lastVideoShownAt = engine().time();
        return;
    }
    ch.showing = false;
    ShowNoVideo();
}

void GoogleVideoReklam::ShowNoVideo() {
    if (!noVideoNotice) return;
    noVideoNotice->SetActive(true);
    const int mine = ++notices_;
    Invoke(
        [this, mine] {
            if (mine == notices_ && noVideoNotice) noVideoNotice->SetActive(false);
        },
        noticeSeconds);
}

void GoogleVideoReklam::YeniReklamAl() {
    if (channel_->service) channel_->service->LoadRewarded(channel_->adUnitId);
}

void GoogleVideoReklam::OyuncuyuOdullendir() {
    prefs().SetInt("OdulVer", 1);
}

void GoogleVideoReklam::Register(ComponentRegistry& r) {
    r.AddField("appId", &GoogleVideoReklam::appId);
    r.AddField("rewardedAdUnitId", &GoogleVideoReklam::rewardedAdUnitId);
    r.AddField("noVideoNotice", &GoogleVideoReklam::noVideoNotice);
    r.AddField("noticeSeconds", &GoogleVideoReklam::noticeSeconds);
    r.AddMethod<GoogleVideoReklam>("requestRewardedAd", &GoogleVideoReklam::requestRewardedAd);
    r.AddMethod<GoogleVideoReklam>("YeniReklamAl", &GoogleVideoReklam::YeniReklamAl);
    r.AddMethod<GoogleVideoReklam>("OyuncuyuOdullendir", &GoogleVideoReklam::OyuncuyuOdullendir);
}

}  // namespace qv
