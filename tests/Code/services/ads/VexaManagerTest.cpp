// The ads service on the simulated SDK: start-up loads, rewarded shows with
// and without the reward, shows before the SDK is ready, the interstitial,
// the ad settings file, and every callback handed to the main thread.
#include "Code/services/ads/VexaManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdsSdk.h"
#include "tests/support/TestWorld.h"

namespace {

// One millisecond keeps the SDK's answers asynchronous, as the tests need, without making them
// wait.
AdsSdkSettings Fast() {
    AdsSdkSettings s;
    s.initDelayMs = 1;
    s.loadDelayMs = 1;
    s.showDelayMs = 1;
    return s;
}

// A world holding the simulated SDK and one VexaManager. The member order matters: sdk refers to a
// system owned by tw.world, so tw must be built first. The SDK is added before the scene loads, so
// it is there when the component starts.
struct AdsWorld {
    TestWorld tw;
    AdsSdk& sdk;

    explicit AdsWorld(AdsSdkSettings s = Fast(), std::string assetsRoot = std::string(COURIER_SOURCE_DIR) + "/assets")
        : tw(std::move(assetsRoot)), sdk(tw.world.addSystem<AdsSdk>(s)) {
        tw.loadInline("Main", R"({"objects": [{"name": "Ads", "components": [{"type": "VexaManager"}]}]})");
    }
    // Valid only while the component lives; it must not be called once the object has been
    // destroyed.
    VexaManager& ads() { return *VexaManager::Instance; }
    LogSink& log() { return tw.world.log(); }
    // Runs frames, with real time passing, until done() holds.
    bool runUntil(const std::function<bool()>& done) {
        // The SDK's delays pass in real time while its callbacks arrive during frames, so the loop
        // needs both the sleep and the frame. After ten seconds it gives up and returns false, so
        // a callback that never comes fails the test instead of hanging it. If done() already
        // holds, no frame runs.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            tw.frames(1);
        }
        return true;
    }
    bool ready() {
        return runUntil([&] { return log().contains("보상형 광고 로드 완료") && log().contains("전면 광고 로드 완료"); });
    }
    // The lines of the ads service, in order.
    std::vector<std::string> adLines() {
        std::vector<std::string> out;
        // The load, close and failure lines share one word. The reward line lacks it and is
        // matched by its start, and "action" is the line the test's own callback logs, matched
        // whole.
        for (const auto& line : log().lines())
            if (line.text.find("광고") != std::string::npos || line.text.starts_with("보상 획득") ||
                line.text.starts_with("Vexa") || line.text == "action")
                out.push_back(line.text);
        return out;
    }
};

TEST(VexaManager, StartInitializesTheSdkAndLoadsBothAdsWithTheIdsOfTheSettingsFile) {
    AdsWorld w;
    ASSERT_TRUE(w.ready());
    EXPECT_EQ(w.adLines(), (std::vector<std::string>{"Vexa Initialized", "보상형 광고 로드 완료", "전면 광고 로드 완료"}));
    ASSERT_NE(w.ads().rewardedAd, nullptr);
    ASSERT_NE(w.ads().interstitialAd, nullptr);
    EXPECT_EQ(w.ads().rewardedAd->unitId(), w.ads().rewardedAdUnitId);
    EXPECT_EQ(w.ads().interstitialAd->unitId(), w.ads().interstitialAdUnitId);
    // Without these two checks, a pair of empty ids would pass the comparisons above. An empty id
    // would also be "found" at position 0 of each line below.
    EXPECT_FALSE(w.ads().rewardedAdUnitId.empty());
    EXPECT_FALSE(w.ads().interstitialAdUnitId.empty());
    // The ad unit ids must not reach the log.
    for (const auto& line : w.log().lines()) {
        EXPECT_EQ(line.text.find(w.ads().rewardedAdUnitId), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(w.ads().interstitialAdUnitId), std::string::npos) << line.text;
    }
}

struct ShowCase {
    const char* what;
    bool skipReward;
    bool failShows;
    std::vector<std::string> lines;  // after the start-up lines
    int actions;
    // Counts the start-up load too: a show that closes asks for the next ad, giving 2, while a
    // failed show asks for none and stays at 1.
    int rewardedLoads;  // load requests in all
};

TEST(VexaManager, ARewardedShowRunsTheActionOnlyWhenTheRewardIsEarned) {
    const ShowCase cases[] = {
        {"reward earned", false, false, {"보상 획득: 10 coins", "action", "보상형 광고 닫힘", "보상형 광고 로드 완료"}, 1, 2},
        {"closed early", true, false, {"보상형 광고 닫힘", "보상형 광고 로드 완료"}, 0, 2},
        {"failed to show", false, true, {"보상형 광고 표시 실패: The ad failed to show (simulated)."}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdsSdkSettings s = Fast();
        s.skipReward = c.skipReward;
        s.failShows = c.failShows;
        AdsWorld w(s);
        ASSERT_TRUE(w.ready());
        // Marks where the start-up lines end, so only what the show adds is compared.
        const size_t startLines = w.adLines().size();
        int actions = 0;
        w.ads().ShowRewardedAd([&] {
            ++actions;
            Log::info("action");
        });
        // Waits for the exact number of lines, then runs five more frames so that a late extra
        // line or a second action would still be caught.
        ASSERT_TRUE(w.runUntil([&] { return w.adLines().size() == startLines + c.lines.size(); }));
        w.tw.frames(5);
        const auto lines = w.adLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(startLines), lines.end()), c.lines);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(w.sdk.rewardedLoadRequests(), c.rewardedLoads);
    }
}

TEST(VexaManager, AShowBeforeTheSdkIsReadyWarnsLoadsAndRunsNoAction) {
    AdsSdkSettings slow = Fast();
    // A minute is far longer than the test runs, so the SDK stays uninitialized throughout.
    slow.initDelayMs = 60000;
    AdsWorld w(slow);
    w.tw.frames(1);
    bool ran = false;
    w.ads().ShowRewardedAd([&] { ran = true; });
    EXPECT_TRUE(w.log().contains("보상형 광고 준비되지 않음"));
    // The start-up loads wait for the SDK, so this single request comes from the show itself.
    EXPECT_EQ(w.sdk.rewardedLoadRequests(), 1);

    // An interstitial that is not ready runs its action at once.
    bool closed = false;
    w.ads().ShowInterstitialAd([&] { closed = true; });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(w.log().contains("전면 광고 준비되지 않음"));
    EXPECT_EQ(w.sdk.interstitialLoadRequests(), 1);
    // Gives a wrongly postponed reward action a few frames in which to show up.
    w.tw.frames(3);
    EXPECT_FALSE(ran);
}

TEST(VexaManager, AnInterstitialRunsItsActionWhenClosedAndLoadsTheNext) {
    AdsWorld w;
    ASSERT_TRUE(w.ready());
    int closed = 0;
    w.ads().ShowInterstitialAd([&] { ++closed; });
    // The action must wait for the ad to close, not run inside the call that shows it.
    EXPECT_EQ(closed, 0);
    // The first load line is from start-up; the second is the next ad, loaded after the close.
    ASSERT_TRUE(w.runUntil([&] { return w.log().count("전면 광고 로드 완료") == 2; }));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(w.log().contains("전면 광고 닫힘"));
}

TEST(VexaManager, CallbacksFromTheSdkThreadRunOnTheMainThread) {
    AdsWorld w;
    ASSERT_TRUE(w.ready());
    const std::thread::id main = std::this_thread::get_id();
    // A default id stands for no thread, so the comparison also fails if the reward action never
    // runs.
    std::thread::id rewardThread;
    w.ads().ShowRewardedAd([&] { rewardThread = std::this_thread::get_id(); });
    ASSERT_TRUE(w.runUntil([&] { return w.log().count("보상형 광고 로드 완료") == 2; }));
    EXPECT_EQ(rewardThread, main);

    // A service removed while the SDK is still busy is not called back.
    w.ads().LoadRewardedAd();
    destroy(&w.ads().gameObject());
    w.tw.frames(1);
    // Twenty milliseconds outlast the 1 ms load delay, so the SDK's answer falls due after the
    // service is gone. The frames that follow would deliver it, and the count must stay at 2: the
    // start-up load and the one after the show.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    w.tw.frames(2);
    EXPECT_EQ(w.log().count("보상형 광고 로드 완료"), 2u);
}

TEST(VexaManager, AMissingOrBrokenSettingsFileLeavesTheAdsUnloaded) {
    // The folder has a fixed name, so each case clears it first and no settings file carries over
    // from the case before.
    const auto root = std::filesystem::temp_directory_path() / "courier-vexa-settings";
    const struct {
        const char* what;
        const char* file;  // null: no file
        const char* error;
    } cases[] = {
        {"no file", nullptr, "could not be read"},
        {"not JSON", "{ids", "are not a JSON object"},
        {"no rewarded id", R"({"interstitialAdUnitId": "unit-b"})", "has no text 'rewardedAdUnitId'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "settings");
        if (c.file) std::ofstream(root / "settings/ads.json") << c.file;
        AdsWorld w(Fast(), root.string());
        // Even without an id the service still asks for a load, and the SDK refuses it. That
        // refusal is the last sign to wait for, as no success line will come.
        ASSERT_TRUE(w.runUntil([&] { return w.log().contains("보상형 광고 로드 실패: "); }));
        EXPECT_TRUE(w.log().contains(c.error));
        EXPECT_TRUE(w.log().contains("Invalid request: the ad unit id is empty."));
        EXPECT_EQ(w.ads().rewardedAd, nullptr);
    }
    std::filesystem::remove_all(root);
}

}  // namespace
