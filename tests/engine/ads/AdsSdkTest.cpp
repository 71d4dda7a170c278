/*
 * Exercises the ad SDK with delays of a millisecond: initialising, loading, showing, simulated
 * failures and shutting down. The SDK answers on a thread of its own, so the callbacks write short
 * texts into a Recorder, and the test thread waits until a given number of them has arrived. The
 * counts run from the start of a test, so an expected list or number includes the earlier steps.
 * One test hands a callback over to the world's main thread instead.
 */
#include "engine/ads/AdsSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the SDK reported, from whichever thread, and on which thread.
class Recorder {
public:
    // The event and its thread go in under one lock, so both lists keep the same length and order.
    void add(std::string event) {
        std::lock_guard<std::mutex> lock(m_);
        events_.push_back(std::move(event));
        threads_.push_back(std::this_thread::get_id());
        cv_.notify_all();
    }
    // Waits (with a generous limit, so a slow machine does not fail) until n events arrived.
    std::vector<std::string> waitFor(size_t n) {
        std::unique_lock<std::mutex> lock(m_);
        // The condition is checked under the lock, so an event that arrives before the wait is not
        // missed. If the time runs out, the events so far are returned and the caller's comparison
        // fails instead of the test hanging.
        cv_.wait_for(lock, 10s, [&] { return events_.size() >= n; });
        return events_;
    }
    std::vector<std::string> events() {
        std::lock_guard<std::mutex> lock(m_);
        return events_;
    }
    bool allOffThread(std::thread::id main) {
        std::lock_guard<std::mutex> lock(m_);
        for (auto id : threads_)
            if (id == main) return false;
        // With no events there is nothing to judge, so the answer is false and a silent SDK cannot
        // pass.
        return !threads_.empty();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

// Short delays keep the tests quick while the work still goes through the SDK's thread.
AdsSdkSettings fast() {
    AdsSdkSettings s;
    s.initDelayMs = 1;
    s.loadDelayMs = 1;
    s.showDelayMs = 1;
    return s;
}

// Works for both kinds of ad because they share these three callbacks. The tests call it before
// show, so that the opening event is not lost.
template <class Ad> void listen(Ad& ad, Recorder& rec) {
    ad.onAdOpened = [&rec] { rec.add("opened"); };
    ad.onAdClosed = [&rec] { rec.add("closed"); };
    ad.onAdFailedToShow = [&rec](std::string message) { rec.add("failed: " + message); };
}

// Turns the asynchronous load into a blocking call. It returns null when the load fails, and the
// reason is then the last event in the recorder.
std::shared_ptr<RewardedAd> loadRewarded(AdsSdk& sdk, Recorder& rec, const std::string& unit = "rewarded-unit") {
    std::shared_ptr<RewardedAd> ad;
    std::mutex m;
    sdk.loadRewarded(unit, [&](std::shared_ptr<RewardedAd> loaded, std::string error) {
        {
            // The ad is stored before the event is recorded, so the thread woken by that event
            // finds it in place. The inner block releases this lock before the recorder takes its
            // own.
            std::lock_guard<std::mutex> lock(m);
            ad = std::move(loaded);
        }
        rec.add(error.empty() ? "loaded" : "load error: " + error);
    });
    rec.waitFor(rec.events().size() + 1);
    std::lock_guard<std::mutex> lock(m);
    return ad;
}

TEST(AdsSdkTest, ARewardedAdPaysThenClosesOnTheSdkThread) {
    AdsSdk sdk(fast());
    Recorder rec;
    sdk.initialize([&] { rec.add("initialized"); });
    // Waiting here fixes "initialized" as the first event in the list checked below.
    rec.waitFor(1);
    EXPECT_TRUE(sdk.isInitialized());

    auto ad = loadRewarded(sdk, rec);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->unitId(), "rewarded-unit");
    EXPECT_TRUE(ad->canShow());
    listen(*ad, rec);
    ad->show([&](AdReward r) { rec.add("reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type); });
    // The ad counts as used as soon as show returns, without waiting for the opened event.
    EXPECT_FALSE(ad->canShow());
    EXPECT_EQ(rec.waitFor(5), (std::vector<std::string>{"initialized", "loaded", "opened", "reward 10 coins", "closed"}));
    EXPECT_TRUE(rec.allOffThread(std::this_thread::get_id()));

    // A second show pays nothing and reports through the failure callback, as the sixth event. It
    // does not load a new ad either, so the request count stays at 1.
    ad->show([&](AdReward) { rec.add("paid twice"); });
    EXPECT_EQ(rec.waitFor(6).back(), "failed: The ad has already been shown.");
    EXPECT_EQ(sdk.rewardedLoadRequests(), 1);
}

TEST(AdsSdkTest, SettingsMakeLoadsAndShowsFailAndRewardsGoUnpaid) {
    AdsSdk sdk(fast());
    Recorder rec;

    auto s = fast();
    // Without the reward the ad still opens and closes, so a game cannot take closing as proof of
    // payment.
    s.skipReward = true;
    sdk.setSettings(s);
    auto early = loadRewarded(sdk, rec);
    ASSERT_NE(early, nullptr);
    listen(*early, rec);
    early->show([&](AdReward) { rec.add("reward"); });
    EXPECT_EQ(rec.waitFor(3), (std::vector<std::string>{"loaded", "opened", "closed"}));

    s.skipReward = false;
    // Loading still works with this setting; it is the show that reports a failure, and no opened
    // or closed event follows.
    s.failShows = true;
    sdk.setSettings(s);
    auto refused = loadRewarded(sdk, rec);
    ASSERT_NE(refused, nullptr);
    listen(*refused, rec);
    refused->show([&](AdReward) { rec.add("reward"); });
    EXPECT_EQ(rec.waitFor(5).back(), "failed: The ad failed to show (simulated).");

    s.failShows = false;
    s.failLoads = true;
    sdk.setSettings(s);
    EXPECT_EQ(loadRewarded(sdk, rec), nullptr);
    // Finding the text at position 0 means that the message starts with it; the rest of the
    // message is left open.
    EXPECT_EQ(rec.events().back().rfind("load error: Code: 3", 0), 0u) << rec.events().back();

    s.failLoads = false;
    sdk.setSettings(s);
    EXPECT_EQ(loadRewarded(sdk, rec, ""), nullptr);
    EXPECT_NE(rec.events().back().find("ad unit id is empty"), std::string::npos);

    std::this_thread::sleep_for(20ms);  // nothing else is on its way
    // The seven are loaded, opened and closed for the first ad, loaded and failed for the second,
    // and one load error for each of the last two requests.
    EXPECT_EQ(rec.events().size(), 7u);
    // Loads that fail are counted too, including the one with an empty unit id.
    EXPECT_EQ(sdk.rewardedLoadRequests(), 4);
}

TEST(AdsSdkTest, AnInterstitialOpensAndClosesWithoutAReward) {
    AdsSdk sdk(fast());
    Recorder rec;
    std::shared_ptr<InterstitialAd> ad;
    std::mutex m;
    sdk.loadInterstitial("interstitial-unit", [&](std::shared_ptr<InterstitialAd> loaded, std::string error) {
        std::lock_guard<std::mutex> lock(m);
        ad = std::move(loaded);
        // The error is empty on success, which is why the first expected event below is an empty
        // text.
        rec.add(error);
    });
    rec.waitFor(1);
    std::lock_guard<std::mutex> lock(m);
    ASSERT_NE(ad, nullptr);
    listen(*ad, rec);
    ad->show();
    EXPECT_EQ(rec.waitFor(3), (std::vector<std::string>{"", "opened", "closed"}));
    EXPECT_EQ(sdk.interstitialLoadRequests(), 1);
    EXPECT_EQ(sdk.rewardedLoadRequests(), 0);
}

TEST(AdsSdkTest, NothingCallsBackAfterShutdown) {
    AdsSdk sdk(fast());
    Recorder rec;
    auto ad = loadRewarded(sdk, rec);
    ASSERT_NE(ad, nullptr);
    listen(*ad, rec);

    auto slow = fast();
    // With a minute's delay the initialisation, the load and the show are all still waiting when
    // shutdown is called.
    slow.initDelayMs = slow.loadDelayMs = slow.showDelayMs = 60000;
    sdk.setSettings(slow);
    sdk.initialize([&] { rec.add("initialized"); });
    sdk.loadRewarded("rewarded-unit", [&](std::shared_ptr<RewardedAd>, std::string) { rec.add("loaded late"); });
    ad->show([&](AdReward) { rec.add("reward"); });

    sdk.shutdown();  // returns at once: what is not yet due is dropped
    EXPECT_FALSE(ad->canShow());
    // Back to short delays: had the SDK accepted the two requests below, their callbacks would
    // arrive within the sleep.
    sdk.setSettings(fast());
    sdk.loadRewarded("rewarded-unit", [&](std::shared_ptr<RewardedAd>, std::string) { rec.add("after shutdown"); });
    sdk.initialize([&] { rec.add("after shutdown"); });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(rec.events(), std::vector<std::string>{"loaded"});
}

TEST(AdsSdkTest, CallbacksHandedToTheMainThreadRunInTheNextFrame) {
    World world;
    world.log().setEcho(false);
    auto& sdk = world.addSystem<AdsSdk>(fast());
    EXPECT_EQ(AdsSdk::get(), &sdk);
    // Written on the SDK's thread and read on this one, so it has to be atomic.
    std::atomic<bool> posted{false};
    std::thread::id ranOn;
    sdk.initialize([&] {
        // The posted function does not run here but inside the frame below. The flag is set after
        // posting, so once the loop sees it the function is already queued.
        world.post([&] { ranOn = std::this_thread::get_id(); });
        posted = true;
    });
    // Gives up after 10000 sleeps of a millisecond, at least ten seconds, so a lost callback fails
    // the test instead of blocking it.
    for (int i = 0; i < 10000 && !posted; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(posted);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(AdsSdkTest, AnAdOutlivingTheSdkIsInert) {
    std::shared_ptr<RewardedAd> ad;
    Recorder rec;
    {
        AdsSdk sdk(fast());
        // The shared pointer keeps the ad alive after the block has destroyed its SDK.
        ad = loadRewarded(sdk, rec);
    }
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(ad->canShow());
    listen(*ad, rec);
    // With the SDK gone, even the failure callback stays silent, so "loaded" remains the only
    // event.
    ad->show([&](AdReward) { rec.add("reward"); });
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(rec.events(), std::vector<std::string>{"loaded"});
}

}  // namespace
