#include "DefenceGame.h"

namespace defencetest {
namespace {

class ProgressKeys : public DefenceGame {};

// A stored defence stage outside 1 to 10, or a step below 1, reads as 1 in the
// game manager and in the store, as the spawner reads it.
TEST_F(ProgressKeys, OutOfRangeDefenceProgressIsReadAsOne) {
    struct Case {
        int step, stage, wantStep, wantStage;
    };
    const Case cases[] = {{1, 0, 1, 1}, {3, 11, 3, 1}, {0, 5, 1, 5}, {-4, -2, 1, 1}, {1000, 10, 1000, 10}, {7, 1, 7, 1}};
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " stage " << c.stage);
        PlayerPrefs::SetInt("defenceStep", c.step);
        PlayerPrefs::SetInt("defenceStage", c.stage);
        gm->InitializeGameData();
        EXPECT_EQ(gm->defenceStep, c.wantStep);
        EXPECT_EQ(gm->defenceStage, c.wantStage);
        EXPECT_EQ(PlayerPrefs::GetInt("defenceStep", -1), c.wantStep);
        EXPECT_EQ(PlayerPrefs::GetInt("defenceStage", -1), c.wantStage);
    }
}

// With a broken stored stage the start popup, its reward and the waves agree on stage 1.
TEST_F(ProgressKeys, TheDefenceStartsAtStageOneAfterABrokenStage) {
    PlayerPrefs::SetInt("defenceStage", 57);
    startStage();
    EXPECT_EQ(text(kHud + "DefenceBox/StageTxt"), "1st Raid!");
    EXPECT_TRUE(logged("zombieNum30"));
}

// A stage stored as text, or a step stored as a fraction, is as broken as one
// out of range: the start popup, the HUD and the waves all play stage 1 of step 1.
TEST_F(ProgressKeys, DefenceProgressOfAnotherTypeIsReadAsOne) {
    prefs.SetString("defenceStage", "3");
    prefs.SetFloat("defenceStep", 2.0f);
    enterDefence();
    EXPECT_EQ(text(kPopup + "StageLine"), "1st Raid!");
    EXPECT_EQ(prefs.GetInt("defenceStage", -1), 1);
    EXPECT_EQ(prefs.GetInt("defenceStep", -1), 1);
    EXPECT_TRUE(logged("saved \"defenceStage\" is not a whole number; it is now 1"));
    EXPECT_TRUE(logged("saved \"defenceStep\" is not a whole number; it is now 1"));
    press(kPopup + "StartBtn");
    frames(1);
    EXPECT_EQ(text(kHud + "DefenceBox/StageTxt"), "1st Raid!");
    EXPECT_EQ(text(kPopup + "StageLine"), "");
    EXPECT_TRUE(logged("zombieNum30"));
}

}  // namespace
}  // namespace defencetest
