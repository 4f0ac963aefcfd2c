#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/AdService.h"

namespace qv {

// A deterministic advertising service for tests and headless runs.
//
// Events are always delivered on the service's own worker thread, never on the caller's, so
// handlers meet the same threading as with a real service. By default every operation waits
// until the events it causes (and any that its handlers cause in turn) have been delivered,
// which keeps runs repeatable. With asynchronous delivery the operation returns at once and
// events arrive while the caller goes on; WaitIdle() waits for them.
class FakeAdService final : public AdService {
  public:
    // What shows and loads do, until changed:
    // Reward: loads succeed; a show reports opened, reward earned, closed.
    // Close:  loads succeed; a show reports opened, closed (no reward).
    // NoFill: loads report failure; a show reports nothing and returns false.
    enum class Outcome { Reward, Close, NoFill };

    FakeAdService();
    ~FakeAdService() override;
    FakeAdService(const FakeAdService&) = delete;
    FakeAdService& operator=(const FakeAdService&) = delete;

    void SetNextShowOutcome(Outcome outcome);
    void SetReward(std::string type, double amount);
    void SetAsyncDelivery(bool async);
    // Returns when no event is queued or being delivered. Does nothing on the worker thread.
    void WaitIdle();

    // Every operation called, in order, as "Name" or "Name(argument)".
    std::vector<std::string> Calls() const;

    void Initialize(const std::string& appId) override;
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedLoaded() const override;
    bool ShowRewarded() override;
    void CreateInterstitial(const std::string& adUnitId) override;
    void LoadInterstitial() override;
    bool IsInterstitialLoaded() const override;
    bool ShowInterstitial() override;

  private:
    void Record(std::string call);
    void Deliver(std::function<void()> job);
    void WorkerLoop();

    mutable std::mutex stateMutex_;
    Outcome outcome_ = Outcome::Reward;
    std::string rewardType_ = "Reward";
    double rewardAmount_ = 1.0;
    bool async_ = false;
    bool rewardedLoaded_ = false;
    bool interstitialCreated_ = false;
    bool interstitialLoaded_ = false;
    unsigned interstitialGeneration_ = 0;
    std::vector<std::string> calls_;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;  // last: starts after everything it uses exists
};

}  // namespace qv
