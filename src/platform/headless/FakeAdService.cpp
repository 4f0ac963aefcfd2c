/*
 * Stands in for an advert service by recording calls and sending the events that a chosen outcome
 * implies. Loads and successful shows queue a job, and one worker thread runs the jobs in order,
 * so handlers run on that thread and not on the caller's. Unless delivery is asynchronous, the
 * caller waits until the queue is empty. One mutex guards the settings, flags and call list,
 * another the queue; neither is held while an event is emitted, so handlers can call back into the
 * service.
 */
#include "platform/headless/FakeAdService.h"

#include <utility>

namespace qv {

// The thread can run before the constructor ends, so everything WorkerLoop uses has to be
// initialized before worker_.
FakeAdService::FakeAdService() : worker_([this] { WorkerLoop(); }) {}

FakeAdService::~FakeAdService() {
    {
        // Set under the queue's mutex so that the worker cannot test its condition, miss the
        // change and then sleep through the notification.
        std::lock_guard lock(queueMutex_);
        stop_ = true;
    }
    queueChanged_.notify_all();
    worker_.join();  // queued events are still delivered first
}

// Stays in force for later loads and shows until set again. Each call copies it when made, so
// events already queued keep the outcome they had.
void FakeAdService::SetNextShowOutcome(Outcome outcome) {
    std::lock_guard lock(stateMutex_);
    outcome_ = outcome;
}

void FakeAdService::SetReward(std::string type, double amount) {
    std::lock_guard lock(stateMutex_);
    rewardType_ = std::move(type);
    rewardAmount_ = amount;
}

void FakeAdService::SetAsyncDelivery(bool async) {
    std::lock_guard lock(stateMutex_);
    async_ = async;
}

std::vector<std::string> FakeAdService::Calls() const {
    std::lock_guard lock(stateMutex_);
    return calls_;
}

void FakeAdService::Record(std::string call) {
    std::lock_guard lock(stateMutex_);
    calls_.push_back(std::move(call));
}

void FakeAdService::WaitIdle() {
    // The worker would be waiting for its own job to end, so a call from a handler returns at
    // once.
    if (std::this_thread::get_id() == worker_.get_id()) return;
    std::unique_lock lock(queueMutex_);
    // An empty queue is not enough: the last job has left it while its handlers are still running,
    // and busy_ covers that time.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

// Callers must not hold stateMutex_: it is locked again here, and the job may need it while this
// call waits for the worker.
void FakeAdService::Deliver(std::function<void()> job) {
    {
        std::lock_guard lock(queueMutex_);
        jobs_.push_back(std::move(job));
    }
    queueChanged_.notify_one();
    bool async;
    {
        std::lock_guard lock(stateMutex_);
        async = async_;
    }
    // A call made from a handler is already inside someone's wait; waiting here would never end.
    if (!async) WaitIdle();
}

void FakeAdService::WorkerLoop() {
    std::unique_lock lock(queueMutex_);
    for (;;) {
        queueChanged_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopping, and nothing left to deliver
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Released while the job runs, so a handler can queue further jobs; they run after this
        // one.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        // Jobs queued by the handler keep the waiters asleep until those are delivered as well.
        if (jobs_.empty()) idle_.notify_all();
    }
}

void FakeAdService::Initialize(const std::string& appId) {
    Record("Initialize(" + appId + ")");
}

void FakeAdService::LoadRewarded(const std::string& adUnitId) {
    Outcome outcome;
    {
        std::lock_guard lock(stateMutex_);
        calls_.push_back("LoadRewarded(" + adUnitId + ")");
        outcome = outcome_;
    }
    Deliver([this, outcome] {
        {
            std::lock_guard lock(stateMutex_);
            // The flag changes before the event is sent, so a handler asking IsRewardedLoaded sees
            // the new state. A load without fill also clears an advert loaded earlier.
            rewardedLoaded_ = outcome != Outcome::NoFill;
        }
        if (outcome == Outcome::NoFill)
            Emit(&AdEvents::onRewardedFailedToLoad, std::string("no fill"));
        else
            Emit(&AdEvents::onRewardedLoaded);
    });
}

bool FakeAdService::IsRewardedLoaded() const {
    std::lock_guard lock(stateMutex_);
    return rewardedLoaded_;
}

bool FakeAdService::ShowRewarded() {
    Outcome outcome;
    std::string type;
    double amount;
    {
        std::lock_guard lock(stateMutex_);
        calls_.push_back("ShowRewarded");
        // A refused show is recorded but sends no events, and under NoFill a loaded advert remains
        // loaded.
        if (outcome_ == Outcome::NoFill || !rewardedLoaded_) return false;
        // One load serves one show. Clearing the flag here, before delivery, makes a second show
        // fail even while the first one's events are queued.
        rewardedLoaded_ = false;
        outcome = outcome_;
        type = rewardType_;
        amount = rewardAmount_;
    }
    Deliver([this, outcome, type = std::move(type), amount] {
        Emit(&AdEvents::onRewardedOpened);
        // The reward comes between opened and closed; any other outcome that gets this far sends
        // just those two.
        if (outcome == Outcome::Reward) Emit(&AdEvents::onRewardEarned, type, amount);
        Emit(&AdEvents::onRewardedClosed);
    });
    return true;
}

void FakeAdService::CreateInterstitial(const std::string& adUnitId) {
    std::lock_guard lock(stateMutex_);
    calls_.push_back("CreateInterstitial(" + adUnitId + ")");
    // Marks loads still queued for the previous interstitial as out of date.
    ++interstitialGeneration_;
    interstitialCreated_ = true;
    interstitialLoaded_ = false;
}

void FakeAdService::LoadInterstitial() {
    Outcome outcome;
    bool created;
    unsigned generation;
    {
        std::lock_guard lock(stateMutex_);
        calls_.push_back("LoadInterstitial");
        outcome = outcome_;
        created = interstitialCreated_;
        // Copied now for comparison on delivery: a load made at generation 1 and delivered after
        // another create sees 2 and leaves the flag alone.
        generation = interstitialGeneration_;
    }
    Deliver([this, outcome, created, generation] {
        if (!created) {
            Emit(&AdEvents::onInterstitialFailedToLoad, std::string("no advert created"));
            return;
        }
        if (outcome == Outcome::NoFill) {
            Emit(&AdEvents::onInterstitialFailedToLoad, std::string("no fill"));
            return;
        }
        {
            // A replaced object's load still reports, but loads nothing for the current one.
            std::lock_guard lock(stateMutex_);
            if (generation == interstitialGeneration_) interstitialLoaded_ = true;
        }
        Emit(&AdEvents::onInterstitialLoaded);
    });
}

bool FakeAdService::IsInterstitialLoaded() const {
    std::lock_guard lock(stateMutex_);
    return interstitialLoaded_;
}

bool FakeAdService::ShowInterstitial() {
    {
        std::lock_guard lock(stateMutex_);
        calls_.push_back("ShowInterstitial");
        if (!interstitialLoaded_) return false;
        // Used up at the call, so the next show needs a new load first.
        interstitialLoaded_ = false;
    }
    Deliver([this] { Emit(&AdEvents::onInterstitialClosed); });
    return true;
}

}  // namespace qv
