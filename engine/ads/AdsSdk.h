// A stand-in for a mobile ads SDK: initialization, rewarded and interstitial
// ads loaded by ad unit id, and showing them.
//
// Like the real thing, it calls back on its own worker thread after short
// real-time delays, never on the engine's main thread. Whoever uses it hands
// each callback to the main thread (World::post) before touching game state
// or the log.
//
// Every call may be made from any thread. After shutdown() (or destruction)
// no callback runs any more: callbacks not yet due are dropped, and shutdown
// waits for one that is running. Do not call shutdown() from a callback.
//
// A show: after showDelayMs the ad opens (onAdOpened) or fails to show
// (onAdFailedToShow); after another showDelayMs a rewarded ad pays
// (the show's reward callback) and then closes (onAdClosed). An ad shows once.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"

struct AdReward {
    double amount = 0;
    std::string type;
};

struct AdsSdkSettings {
    int initDelayMs = 30;
    int loadDelayMs = 30;
    int showDelayMs = 30;
    bool failLoads = false;   // every load reports an error and no ad
    bool failShows = false;   // every show reports a failure to show
    bool skipReward = false;  // rewarded ads close without paying (the player closed them early)
    double rewardAmount = 10;
    std::string rewardType = "coins";
};

namespace ads_detail {
class Worker;
}

// What rewarded and interstitial ads share. Set the event callbacks before show():
// a show uses the callbacks set when it was asked for.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    const std::string& unitId() const { return unitId_; }
    // True for a loaded ad that has not been shown, while the SDK runs.
    bool canShow() const;

    std::function<void()> onAdOpened;
    std::function<void()> onAdClosed;
    std::function<void(std::string message)> onAdFailedToShow;

protected:
    FullScreenAd(std::string unitId, std::weak_ptr<ads_detail::Worker> worker)
        : unitId_(std::move(unitId)), worker_(std::move(worker)) {}
    void showWith(std::function<void(AdReward)> onReward);

private:
    std::string unitId_;
    std::weak_ptr<ads_detail::Worker> worker_;
    std::atomic<bool> used_{false};
};

class RewardedAd : public FullScreenAd {
public:
    RewardedAd(std::string unitId, std::weak_ptr<ads_detail::Worker> worker)
        : FullScreenAd(std::move(unitId), std::move(worker)) {}
    // onReward runs when the player has earned the reward, before onAdClosed.
    void show(std::function<void(AdReward)> onReward) { showWith(onReward ? std::move(onReward) : [](AdReward) {}); }
};

class InterstitialAd : public FullScreenAd {
public:
    InterstitialAd(std::string unitId, std::weak_ptr<ads_detail::Worker> worker)
        : FullScreenAd(std::move(unitId), std::move(worker)) {}
    void show() { showWith(nullptr); }
};

class AdsSdk : public EngineSystem {
public:
    using RewardedLoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::string error)>;
    using InterstitialLoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::string error)>;

    AdsSdk();
    explicit AdsSdk(AdsSdkSettings settings);
    ~AdsSdk() override;
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    static AdsSdk* get();  // of the running world, or null

    void initialize(std::function<void()> onComplete);
    bool isInitialized() const;
    // The callback brings the ad and an empty error, or no ad and the error's full text.
    void loadRewarded(std::string unitId, RewardedLoadCallback callback);
    void loadInterstitial(std::string unitId, InterstitialLoadCallback callback);

    AdsSdkSettings settings() const;
    // Applies to loads and shows asked for from now on.
    void setSettings(AdsSdkSettings settings);

    int rewardedLoadRequests() const;
    int interstitialLoadRequests() const;

    void shutdown() override;

private:
    std::shared_ptr<ads_detail::Worker> worker_;
};
