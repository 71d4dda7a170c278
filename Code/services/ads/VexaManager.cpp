/*
 * Loads one rewarded and one interstitial ad, shows them on request and reports back through a
 * stored action. Control runs in a cycle: start reads the ids and initializes the SDK, its
 * callback loads both ads, each loaded handler stores its ad and hooks the ad's events, and
 * closing an ad loads the next one. A failed load is only logged; a later show request that finds
 * no ad ready loads again.
 */
#include "Code/services/ads/VexaManager.h"

#include <nlohmann/json.hpp>

#include "engine/ads/AdsSdk.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/locale/Culture.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<VexaManager>("VexaManager").field("settingsFile", &VexaManager::settingsFile);

// A callback for the SDK's thread: it hands its arguments to the main thread, where `handle`
// runs on the service if the service still exists. Nothing else is touched on the SDK's thread.
template <class... Args, class F> std::function<void(Args...)> OnMainThread(VexaManager& service, F handle) {
    // The world is looked up now, not inside the callback, which runs on the SDK's thread. The Ref
    // is resolved only in the posted task, so a service that goes away in between simply drops the
    // call.
    World* world = &World::current();
    Ref<VexaManager> self = &service;
    return [world, self, handle](Args... args) {
        // The arguments are copied into the task, because the SDK's own call may have returned by
        // the time the task runs.
        world->post([self, handle, args...] {
            if (VexaManager* live = self.get()) handle(*live, args...);
        });
    };
}

// A missing or non-text setting yields an empty string; the error names the setting and the file
// but not the value.
std::string StringSetting(const nlohmann::json& doc, const char* name, const std::string& file) {
    const auto it = doc.find(name);
    if (it != doc.end() && it->is_string()) return it->get<std::string>();
    Log::error("VexaManager: '" + file + "' has no text '" + name + "'");
    return {};
}
}  // namespace

void VexaManager::awake() {
    // The first service keeps Instance, and a later one removes its whole object, not just this
    // component.
    if (Instance && Instance.get() != this) {
        destroy(&gameObject());
        return;
    }
    Instance = this;
    keepAcrossLoads(&gameObject());
}

void VexaManager::start() {
    // Should a duplicate still get this far, it must not initialize the SDK a second time.
    if (Instance.get() != this) return;
    // The ids must be in place before initialize, since its callback starts both loads with them.
    ReadAdUnitIds();
    AdsSdk* sdk = AdsSdk::get();
    if (!sdk) {
        Log::error("VexaManager: no ads SDK is running; no ads can be shown");
        return;
    }
    sdk->initialize(OnMainThread<>(*this, [](VexaManager& m) { m.OnInitialized(); }));
}

void VexaManager::ReadAdUnitIds() {
    AssetStore* assets = World::current().system<AssetStore>();
    std::shared_ptr<TextAsset> file = assets ? assets->get<TextAsset>(settingsFile) : nullptr;
    if (!file) {
        Log::error("VexaManager: the ad settings '" + settingsFile + "' could not be read; ads stay unloaded");
        return;
    }
    // The final false turns off parse exceptions: malformed text comes back as a discarded value,
    // which the next check catches.
    const nlohmann::json doc = nlohmann::json::parse(file->text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("VexaManager: the ad settings '" + settingsFile + "' are not a JSON object; ads stay unloaded");
        return;
    }
    rewardedAdUnitId = StringSetting(doc, "rewardedAdUnitId", settingsFile);
    interstitialAdUnitId = StringSetting(doc, "interstitialAdUnitId", settingsFile);
}

void VexaManager::OnInitialized() {
    Log::info("Vexa Initialized");
    LoadRewardedAd();
    LoadInterstitialAd();
}

// --- rewarded ads ---

void VexaManager::LoadRewardedAd() {
    AdsSdk* sdk = AdsSdk::get();
    if (!sdk) return;
    sdk->loadRewarded(rewardedAdUnitId,
                      OnMainThread<std::shared_ptr<RewardedAd>, std::string>(
                          *this, [](VexaManager& m, std::shared_ptr<RewardedAd> ad, std::string error) {
                              m.OnRewardedLoaded(std::move(ad), error);
                          }));
}

void VexaManager::OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, const std::string& error) {
    // A load counts only with an ad object and an empty error text. Otherwise the previous
    // rewardedAd stays in place.
    if (!ad || !error.empty()) {
        Log::error("보상형 광고 로드 실패: " + error);
        return;
    }
    Log::info("보상형 광고 로드 완료");
    rewardedAd = std::move(ad);
    // The hooks belong to this one ad object, so they are set anew for each ad that loads.
    rewardedAd->onAdClosed = OnMainThread<>(*this, [](VexaManager& m) {
        Log::info("보상형 광고 닫힘");
        m.LoadRewardedAd();
    });
    rewardedAd->onAdFailedToShow = OnMainThread<std::string>(
        *this, [](VexaManager&, std::string message) { Log::error("보상형 광고 표시 실패: " + message); });
}

void VexaManager::ShowRewardedAd(std::function<void()> onComplete) {
    if (rewardedAd && rewardedAd->canShow()) {
        // The action is stored before the show, because the reward arrives later, through
        // OnRewardEarned. It replaces the action of an earlier show.
        onRewardComplete = std::move(onComplete);
        // The first show gets number 1. The callback captures the number by value, so it still
        // names its own show after the counter has moved on.
        const int show = ++rewardedShows_;
        rewardedAd->show(OnMainThread<AdReward>(
            *this, [show](VexaManager& m, AdReward reward) { m.OnRewardEarned(show, reward); }));
        return;
    }
    Log::warning("보상형 광고 준비되지 않음");
    // onComplete is not kept on this path; the load only prepares an ad for a later request.
    LoadRewardedAd();
}

void VexaManager::OnRewardEarned(int show, const AdReward& reward) {
    Log::info("보상 획득: " + Culture::current().formatDouble(reward.amount) + " " + reward.type);
    // One show pays once: a repeated reward callback, or a late one of an earlier show, runs nothing.
    if (show <= paidShow_) return;
    // Raised before the action runs. With paidShow_ at 2, another callback for show 2 stops at the
    // check above, while show 3 passes and raises it to 3.
    paidShow_ = show;
    if (onRewardComplete) onRewardComplete();
}

// --- interstitial ads ---

void VexaManager::LoadInterstitialAd() {
    AdsSdk* sdk = AdsSdk::get();
    if (!sdk) return;
    sdk->loadInterstitial(interstitialAdUnitId,
                          OnMainThread<std::shared_ptr<InterstitialAd>, std::string>(
                              *this, [](VexaManager& m, std::shared_ptr<InterstitialAd> ad, std::string error) {
                                  m.OnInterstitialLoaded(std::move(ad), error);
                              }));
}

void VexaManager::OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, const std::string& error) {
    if (!ad || !error.empty()) {
        Log::error("전면 광고 로드 실패: " + error);
        return;
    }
    Log::info("전면 광고 로드 완료");
    interstitialAd = std::move(ad);
    interstitialAd->onAdClosed = OnMainThread<>(*this, [](VexaManager& m) {
        Log::info("전면 광고 닫힘");
        // The caller's action runs before the next ad is requested. It stays stored until the next
        // successful request replaces it.
        if (m.onInterstitialClosed) m.onInterstitialClosed();
        m.LoadInterstitialAd();
    });
    interstitialAd->onAdFailedToShow = OnMainThread<std::string>(
        *this, [](VexaManager&, std::string message) { Log::error("전면 광고 표시 실패: " + message); });
}

void VexaManager::ShowInterstitialAd(std::function<void()> onClosed) {
    if (interstitialAd && interstitialAd->canShow()) {
        onInterstitialClosed = std::move(onClosed);
        interstitialAd->show();
        return;
    }
    Log::warning("전면 광고 준비되지 않음");
    // onClosed still holds the action here, since it is moved from only in the branch above, so
    // the caller can go on at once without an ad.
    if (onClosed) onClosed();
    LoadInterstitialAd();
}
