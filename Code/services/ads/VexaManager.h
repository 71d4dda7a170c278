// The game's ads service: it initializes the ads SDK at start, keeps one
// rewarded and one interstitial ad loaded, shows them on request and reports
// back through the caller's action. The daily ad bonus is its one caller.
//
// The SDK calls back on its own thread; every callback is handed to the main
// thread (World::post) before it touches the fields below, writes to the log
// or runs a caller's action.
//
// The two ad unit ids are the ads account's own and are read at start from a
// settings file (default "settings/ads.json"):
//   {"rewardedAdUnitId": "...", "interstitialAdUnitId": "..."}
// They are never written to the log.
//
// Scene fields:
//   settingsFile   string: the settings file's path under assets
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"

class RewardedAd;
class InterstitialAd;
struct AdReward;

class VexaManager : public Component {
public:
    // The one service; a second one removes its own object when it is created.
    static inline Ref<VexaManager> Instance;

    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<InterstitialAd> interstitialAd;
    std::function<void()> onRewardComplete;
    std::function<void()> onInterstitialClosed;
    std::string rewardedAdUnitId;
    std::string interstitialAdUnitId;

    std::string settingsFile = "settings/ads.json";

    void awake() override;
    void start() override;

    // onComplete runs once the player has earned the reward, at most once per show,
    // and never when no ad could be shown.
    void ShowRewardedAd(std::function<void()> onComplete);
    // onClosed runs when the ad has been closed, or at once when no ad was ready.
    void ShowInterstitialAd(std::function<void()> onClosed);
    void LoadRewardedAd();
    void LoadInterstitialAd();

private:
    void ReadAdUnitIds();
    void OnInitialized();
    void OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, const std::string& error);
    void OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, const std::string& error);
    void OnRewardEarned(int show, const AdReward& reward);

    int rewardedShows_ = 0;  // shows asked for so far
    int paidShow_ = 0;       // the last show whose reward has run the action
};
