/*
 * Plays out adverts on the caller's clock. Loading sets a finish time, showing uses up a finished
 * load, and Tap marks the advert closed. Advance turns these into events and clears a closed
 * advert, so without it no load finishes and no further advert can show. Overlay only reads the
 * state.
 */
#include "platform/AdSimulation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {

AdOverlay AdSimulation::Overlay(double now) const {
    AdOverlay o;
    // A closed advert disappears at once, but Showable stays false until Advance has reported the
    // closing.
    if (showing_.kind == AdOverlay::Kind::None || showing_.closedAt) return o;
    const double length = showing_.countdownEnd - showing_.shownAt;
    o.kind = showing_.kind;
    o.secondsLeft = std::max(0, static_cast<int>(std::ceil(showing_.countdownEnd - now)));
    // A countdown of no length counts as complete, which avoids dividing by zero.
    o.progress = length > 0.0
                     ? static_cast<float>(std::clamp((now - showing_.shownAt) / length, 0.0, 1.0))
                     : 1.0f;
    const bool over = now >= showing_.countdownEnd;
    o.earned = o.kind == AdOverlay::Kind::Rewarded && over;
    // A rewarded video may be skipped at any time; a full-screen advert only after its wait.
    o.closable = o.kind == AdOverlay::Kind::Rewarded || over;
    return o;
}

bool AdSimulation::Tap(Vec2 canvas, double now) {
    // With nothing showing, or an advert already closed, the overlay is not closable, so a second
    // tap cannot move closedAt.
    if (!Overlay(now).closable || !kCloseRect.Contains(canvas)) return false;
    showing_.closedAt = now;
    return true;
}

void AdSimulation::Begin(AdOverlay::Kind kind, double now, double seconds) {
    showing_ = Showing{};
    showing_.kind = kind;
    showing_.shownAt = now;
    showing_.countdownEnd = now + seconds;
}

void AdSimulation::LoadRewarded(double now) {
    // A load under way already answers this request too.
    if (rewardedLoad_) return;
    rewardedLoad_ = Load{now + timing_.loadSeconds, !noFill_};
}

bool AdSimulation::ShowRewarded(double now) {
    if (!rewardedLoaded_ || !Showable()) return false;
    rewardedLoaded_ = false;
    Begin(AdOverlay::Kind::Rewarded, now, timing_.rewardSeconds);
    return true;
}

void AdSimulation::CreateInterstitial() {
    ++interstitialGeneration_;
    interstitialCreated_ = true;
    interstitialLoaded_ = false;
}

void AdSimulation::LoadInterstitial(double now) {
    interstitialLoads_.push_back(
        Load{now + timing_.loadSeconds, !noFill_, interstitialCreated_, interstitialGeneration_});
}

bool AdSimulation::ShowInterstitial(double now) {
    if (!interstitialLoaded_ || !Showable()) return false;
    interstitialLoaded_ = false;
    Begin(AdOverlay::Kind::Interstitial, now, timing_.interstitialSeconds);
    return true;
}

std::optional<double> AdSimulation::Advance(double now, std::vector<Event>& due) {
    std::optional<double> next;
    auto waitFor = [&next](double at) { next = next ? std::min(*next, at) : at; };

    if (rewardedLoad_ && now >= rewardedLoad_->doneAt) {
        due.push_back(rewardedLoad_->fills ? Event::RewardedLoaded : Event::RewardedNoFill);
        if (rewardedLoad_->fills) rewardedLoaded_ = true;
        rewardedLoad_.reset();
    } else if (rewardedLoad_) {
        waitFor(rewardedLoad_->doneAt);
    }

    for (auto it = interstitialLoads_.begin(); it != interstitialLoads_.end();) {
        if (now < it->doneAt) {
            waitFor(it->doneAt);
            ++it;
            continue;
        }
        if (!it->created) {
            due.push_back(Event::InterstitialNotCreated);
        } else if (!it->fills) {
            due.push_back(Event::InterstitialNoFill);
        } else {
            // Only the current object becomes loaded. If a load is asked at generation 1 and a new
            // object makes it 2, the load still reports, but there is nothing to show yet.
            if (it->generation == interstitialGeneration_) interstitialLoaded_ = true;
            due.push_back(Event::InterstitialLoaded);
        }
        it = interstitialLoads_.erase(it);
    }

    if (showing_.kind != AdOverlay::Kind::None) {
        const bool rewarded = showing_.kind == AdOverlay::Kind::Rewarded;
        // The flag is set for both kinds on the first step, but only a rewarded video has an
        // opened event.
        if (!std::exchange(showing_.openedSent, true) && rewarded)
            due.push_back(Event::RewardedOpened);
        // A 5-second video shown at 10 and closed at 14 earns nothing, even if the next step comes
        // at 20; closed at 15, it earns.
        const double watchedUntil = showing_.closedAt.value_or(now);
        if (rewarded && !showing_.rewardSent && watchedUntil >= showing_.countdownEnd) {
            showing_.rewardSent = true;
            due.push_back(Event::RewardEarned);
        }
        // Handled last, so a video shown, watched and closed between two steps still reports
        // opened, earned and closed in that order.
        if (showing_.closedAt) {
            due.push_back(rewarded ? Event::RewardedClosed : Event::InterstitialClosed);
            showing_ = Showing{};
        } else if (rewarded && !showing_.rewardSent) {
            // After the countdown only a tap can change anything, and that has no known time to
            // wait for.
            waitFor(showing_.countdownEnd);
        }
    }
    return next;
}

}  // namespace qv
