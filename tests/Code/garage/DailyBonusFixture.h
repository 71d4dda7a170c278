// A launch of the game for the daily bonus tests: the game manager, the ads
// service on a fast simulated SDK, and the daily bonus panel, with today's
// date and the device culture set by the test. Launches share one store file,
// so a new launch reads what the last one saved when it closed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "Code/garage/DailyBonusManager.h"
#include "Code/services/localization/LocalizationManager.h"
#include "engine/ads/AdsSdk.h"
#include "engine/locale/Culture.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "tests/support/TestWorld.h"

namespace bonustest {

using nlohmann::json;

inline json At(const std::string& path) { return json{{"ref", path}}; }
inline json Obj(const std::string& name, json components = json::array(), json children = json::array(),
                bool active = true) {
    return json{{"name", name}, {"active", active}, {"components", components}, {"children", children}};
}

inline const std::vector<int> kBonuses = {10, 20, 30, 40, 50, 60, 100};

inline json BonusScene() {
    json days = json::array(), clears = json::array(), rewards = json::array(), kids = json::array();
    for (int d = 0; d < 7; ++d) {
        const std::string n = std::to_string(d);
        kids.push_back(Obj("Day" + n, json::array(), json::array(), false));
        kids.push_back(Obj("Clear" + n, json::array(), json::array(), false));
        kids.push_back(Obj("Reward" + n, json::array({json{{"type", "Text"}}})));
        days.push_back(At("Bonus/Day" + n));
        clears.push_back(At("Bonus/Clear" + n));
        rewards.push_back(At("Bonus/Reward" + n));
    }
    for (const char* b : {"Claim", "Close", "Ad"}) kids.push_back(Obj(b, json::array({json{{"type", "Button"}}})));
    kids.push_back(Obj("AdTxt", json::array({json{{"type", "Text"}, {"text", "scene label"}}})));
    json manager = {{"type", "DailyBonusManager"}, {"bonusPanel", At("Bonus")},     {"daySlots", days},
                    {"clearSlots", clears},       {"claimButton", At("Bonus/Claim")}, {"closeButton", At("Bonus/Close")},
                    {"dailyBonuses", kBonuses},   {"rewardTexts", rewards},         {"adRewardButton", At("Bonus/Ad")},
                    {"dailyAdTxt", At("Bonus/AdTxt")}};
    return json{{"objects", json::array({Obj("GM", json::array({json{{"type", "GameManager"}}})),
                                         Obj("Ads", json::array({json{{"type", "VexaManager"}}})),
                                         Obj("Bonus", json::array({manager}), kids, false)})}};
}

inline AdsSdkSettings FastAds() {
    AdsSdkSettings s;
    s.initDelayMs = 1;
    s.loadDelayMs = 1;
    s.showDelayMs = 1;
    return s;
}

// One launch: the world, its store on the shared file, and the loaded scene.
struct Launch {
    TestWorld tw;
    PrefsStore& prefs;
    AdsSdk& sdk;

    Launch(const std::string& storePath, Date today, AdsSdkSettings ads = FastAds(),
           Culture culture = Culture::invariant())
        : prefs(tw.world.addSystem<PrefsStore>(storePath)), sdk(tw.world.addSystem<AdsSdk>(ads)) {
        tw.world.addSystem<CultureSettings>(std::move(culture));
        Culture::setTodayOverride(today);
        tw.loadInline("Main", BonusScene().dump());
        tw.frames(1);
    }

    DailyBonusManager& bonus() { return *tw.obj("Bonus")->getComponent<DailyBonusManager>(); }
    // Opens the panel as the lobby's button does; its start runs in the next frame.
    void open() {
        bonus().OpenPanel();
        tw.frames(1);
    }
    void press(const std::string& button) { tw.obj("Bonus/" + button)->getComponent<Button>()->Press(); }
    bool interactable(const std::string& button) {
        return tw.obj("Bonus/" + button)->getComponent<Button>()->interactable;
    }
    bool shown(const std::string& path) { return tw.obj("Bonus/" + path)->activeSelf(); }
    std::string text(const std::string& path) { return tw.obj("Bonus/" + path)->getComponent<Text>()->text; }
    // "1000000" for days 0 and 6 shown as claimable (Day) or claimed (Clear) slots.
    std::string slots(const std::string& kind) {
        std::string s;
        for (int d = 0; d < 7; ++d) s += shown(kind + std::to_string(d)) ? '1' : '0';
        return s;
    }
    // Runs frames (real time passing) until done() holds; the SDK calls back after real delays.
    bool runUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            tw.frames(1);
        }
        return true;
    }
    bool log(const std::string& part) { return tw.world.log().contains(part); }
};

// A store file per test, removed afterwards.
class DailyBonusTest : public ::testing::Test {
protected:
    std::string store = (std::filesystem::temp_directory_path() /
                         ("courier-bonus-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
                            .string();
    DailyBonusTest() { LocalizationManager::CurrentLanguage = "en"; }
    ~DailyBonusTest() override {
        std::filesystem::remove(store);
        LocalizationManager::CurrentLanguage = "en";
    }
    std::unique_ptr<Launch> launch(Date today, AdsSdkSettings ads = FastAds(), Culture culture = Culture::invariant()) {
        auto l = std::make_unique<Launch>(store, today, ads, std::move(culture));
        l->open();
        return l;
    }
};

}  // namespace bonustest
