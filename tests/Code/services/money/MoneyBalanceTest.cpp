// The balance at the top of the int range, in the real game: every source of
// money pays into a near-full or full balance, and the balance stays at the
// largest int on screen, in the store, and after the next launch (whose range
// check would set a wrapped, negative balance to 0).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Code/car/Player.h"
#include "Code/defence/DefenceSceneLoad.h"
#include "Code/game/GameManager.h"
#include "Code/garage/Tuning.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "Code/stagemode/ResultAction.h"
#include "Code/stagemode/Reward.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/RealGame.h"

namespace {

constexpr int kTop = std::numeric_limits<int>::max();

GameManager& Gm() { return *GameManager::Instance.get(); }

std::string TextAt(RealGame& game, const std::string& path) {
    GameObject* g = game.obj(path);
    Text* t = g ? g->getComponent<Text>() : nullptr;
    return t ? t->text : "(no text at " + path + ")";
}

// Runs frames while real time passes (the ads SDK answers after real delays) until done holds.
bool RunUntil(RealGame& game, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        game.frames(1);
    }
    return true;
}

// A run from the lobby's start up to the car at the finish, which hands over to the tally.
void FinishARun(RealGame& game, const char* panelStart) {
    ASSERT_TRUE(game.click("UI/Lobby/StartButton"));
    game.seconds(4);
    ASSERT_TRUE(game.click(panelStart));
    game.seconds(4.5);  // the race's 3-2-1-GO; a normal run is under way already
    Player* car = Gm().GetActivePlayer();
    ASSERT_NE(car, nullptr);
    Gm().resultAction->HandleCollision(car->getComponent<Rigidbody>(), car, true);
    game.seconds(3.2);  // the four parts, then the balance, count up
}

struct Source {
    const char* name;
    std::function<void(RealGame&)> pay;  // from the lobby, with the balance set
    std::string shownPath;               // the text that shows the balance afterwards; "" for none
};

const Source kSources[] = {
    {"result tally", [](RealGame& g) { FinishARun(g, "Play/HUD/NextPanel/Body/Start"); },
     "Play/HUD/MoneyBox/MoneyTxt"},
    {"result tally with the race bonus",
     [](RealGame& g) {
         ASSERT_TRUE(g.click("UI/Lobby/TabRacing"));
         FinishARun(g, "Play/HUD/RacePanel/Body/Start");
     },
     "Play/HUD/MoneyBox/MoneyTxt"},
    {"area bonus",
     [](RealGame& g) {
         g.show("UI/Lobby", false);
         Gm().GameOver(0);
         g.seconds(3.6);
     },
     ""},
    {"zone reward",
     [](RealGame& g) {
         PlayerPrefs::SetInt(ResultAction::BestScoreKey(1, 0, 1), 100000);
         ASSERT_TRUE(g.click("UI/Lobby/MapButton"));
         Reward* reward = g.obj("UI/StageMap/RewardPanel")->getComponent<Reward>();
         ASSERT_TRUE(reward->claimReward(1, 0, 1));
     },
     ""},
    {"attendance bonus",
     [](RealGame& g) {
         ASSERT_TRUE(g.click("UI/Lobby/DailyBonusButton"));
         ASSERT_TRUE(g.click("UI/DailyBonusPanel/Body/Claim"));
     },
     ""},
    {"ad bonus",
     [](RealGame& g) {
         ASSERT_TRUE(g.click("UI/Lobby/DailyBonusButton"));
         ASSERT_TRUE(RunUntil(g, [&] { return g.world.log().contains("보상형 광고 로드 완료"); }));
         ASSERT_TRUE(g.click("UI/DailyBonusPanel/Body/AdButton"));
         ASSERT_TRUE(RunUntil(g, [] { return PlayerPrefs::HasKey("AdRewardClaimedDate"); })) << "no ad bonus paid";
     },
     ""},
    {"downgrade refund",
     [](RealGame& g) {
         PlayerPrefs::SetInt(Tuning::LevelKey(0, "Speed"), 9);
         ASSERT_TRUE(g.click("UI/Lobby/TuningButton"));
         Gm().tuning->TryDowngrade(0);
         ASSERT_TRUE(g.click("UI/Tuning/ConfirmDowngradePopup/ConfirmButton"));
     },
     "UI/Tuning/Balance/TotalMoney"},
    {"defence reward",
     [](RealGame& g) {
         ASSERT_TRUE(g.click("UI/Lobby/TabDefence"));
         ASSERT_TRUE(g.click("UI/Lobby/StartButton"));
         g.seconds(4);
         Gm().defenceStage = 3;  // the third stage cleared pays 90
         Gm().defenceSceneLoad->ArmReward();
         ASSERT_TRUE(g.click("Play/HUD/DefenceUI/DefencePopup/Body/RewardBtn"));
         g.seconds(3.2);
     },
     "Play/HUD/MoneyBox/MoneyTxt"},
};

// One store file per source, removed afterwards.
struct MoneyAtTheTop : ::testing::TestWithParam<Source> {
    std::string store;
    MoneyAtTheTop() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        store = (std::filesystem::temp_directory_path() /
                 ("courier-money-" + std::to_string(::getpid()) + "-" + name + ".db"))
                    .string();
    }
    ~MoneyAtTheTop() override { std::filesystem::remove(store); }
};

TEST_P(MoneyAtTheTop, TheBalanceStopsAtTheLargestInt) {
    const Source& source = GetParam();
    for (const int start : {2147483600, kTop}) {
        SCOPED_TRACE(testing::Message() << source.name << " paid into " << start);
        std::filesystem::remove(store);
        {
            RealGame game("en-US", store);
            ASSERT_TRUE(game.loaded);
            game.frames(2);
            Gm().totalMoney = start;
            Money::WriteSaved(start);
            ASSERT_TRUE(game.click("UI/Intro/Next"));
            source.pay(game);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Gm().totalMoney, kTop);
            EXPECT_EQ(PlayerPrefs::GetInt("totalMoney"), kTop);
            if (!source.shownPath.empty()) {
                const std::string shown = TextAt(game, source.shownPath);
                EXPECT_NE(shown.find(CurrencyFormatter::FormatLocalizedMoney(kTop)), std::string::npos) << shown;
            }
        }  // the game closes and saves what is left
        const auto saved = PrefsStore::readFile(store);
        const auto key = saved.find("totalMoney");
        ASSERT_NE(key, saved.end());
        EXPECT_EQ(std::get<int>(key->second), kTop) << "the saved balance";

        RealGame next("en-US", store);
        next.frames(2);
        EXPECT_EQ(Gm().totalMoney, kTop) << "the balance after a relaunch";
        ASSERT_TRUE(next.click("UI/Intro/Next"));
        EXPECT_EQ(TextAt(next, "UI/Lobby/Balance/TotalMoney"), CurrencyFormatter::FormatLocalizedMoney(kTop));
    }
}

INSTANTIATE_TEST_SUITE_P(EverySource, MoneyAtTheTop, ::testing::ValuesIn(kSources),
                         [](const ::testing::TestParamInfo<Source>& testInfo) {
                             std::string name = testInfo.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// The balance's key is named in one place; every other line of the game reaches
// it through Money (scene field names and comments aside).
TEST(MoneyKey, TheGameNamesTheBalanceKeyOnce) {
    const std::filesystem::path code = std::filesystem::path(COURIER_SOURCE_DIR) / "Code";
    std::vector<std::string> namedAt;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(code)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const std::string codePart = line.substr(0, line.find("//"));
            if (codePart.find("\"totalMoney\"") == std::string::npos || codePart.find(".field(") != std::string::npos)
                continue;
            namedAt.push_back(std::filesystem::relative(entry.path(), code).string());
        }
    }
    EXPECT_EQ(namedAt, std::vector<std::string>{"services/money/Money.h"});
}

}  // namespace
