/*
 * Drives the main scene through its first screens: the intro with its button to the lobby, the
 * copying of stored progress into the manager, and the loading screen. The scene tests start from
 * the manager that SetUp loads, then change its flags, the prefs or the clock and read which
 * objects are shown. The loading screen tests turn on one latch, isLoaded: while a play is under
 * way the screen first looks at it three seconds after being enabled, then once a second, and
 * lowers it on closing. With isPlaying false it closes at three seconds even if the latch is down.
 */
#include <string>

#include "Code/game/LoadingData.h"
#include "MainSceneFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Selectable.h"

namespace gametest {
namespace {

class StartupScreens : public MainSceneTest {
protected:
    GameManager* gm = nullptr;
    void SetUp() override {
        gm = &loadMain();
        tw->frames(2);  // the intro, shown inside the manager's start, starts in the frame after
    }
    // Gives the clip's path only while it plays, so an empty result means either no clip or a
    // stopped source.
    std::string music() {
        AudioSource& bgm = *obj("Sound/Bgm")->getComponent<AudioSource>();
        return bgm.clip && bgm.isPlaying() ? bgm.clip->path : "";
    }
};

TEST_F(StartupScreens, IntroNextStartsLobbyMusicShowsTheLobbyAndRemovesTheIntro) {
    ASSERT_TRUE(shown("Intro"));
    EXPECT_EQ(music(), "") << "no music before the next button";
    // A Ref turns false once its object is destroyed, which lets the last check be made after the
    // removal; a raw pointer would dangle there.
    Ref<GameObject> intro = obj("Intro");

    obj("Intro/Next")->getComponent<Button>()->Press();
    EXPECT_EQ(music(), "audio/bgm1.clip");
    EXPECT_TRUE(shown("Lobby"));
    tw->frames(1);
    EXPECT_FALSE(intro) << "the intro is gone until the next launch";
}

TEST_F(StartupScreens, LoadingDataCopiesSevenStoredValuesAndSavesOnce) {
    // The seven values all differ, so two fields copied from each other's keys would show up.
    const std::pair<const char*, int> stored[] = {
        {"Step", 2}, {"racingStep", 3}, {"Stage", 4}, {"racingStage", 5}, {"racingLevel", 6}, {"Level", 7}, {"Oil", 1}};
    for (auto& [key, value] : stored) prefs->SetInt(key, value);
    // A stored value the loader must leave alone: the manager keeps its own 1, not this 9.
    prefs->SetInt("defenceStep", 9);
    const int saves = prefs->saveCount();

    tw->world.createGameObject("Loader").addComponent<LoadingData>();
    EXPECT_EQ(
        std::make_tuple(gm->step, gm->racingStep, gm->stage, gm->racingStage, gm->racingLevel, gm->level, gm->oil),
        std::make_tuple(2, 3, 4, 5, 6, 7, 1));
    EXPECT_EQ(gm->defenceStep, 1) << "only the seven fields are copied";
    EXPECT_EQ(prefs->saveCount(), saves + 1);

    prefs->DeleteKey("Oil");
    tw->world.createGameObject("Loader2").addComponent<LoadingData>();
    EXPECT_FALSE(prefs->HasKey("Oil")) << "the loader creates no key";
}

TEST(LoadingDataAlone, DoesNothingWithoutAGameManager) {
    TestWorld tw;
    PrefsStore& prefs = tw.world.addSystem<PrefsStore>("");
    tw.world.createGameObject("Loader").addComponent<LoadingData>();
    EXPECT_EQ(prefs.saveCount(), 0);
}

TEST_F(StartupScreens, LoadingScreenShowsThePictureOfTheMode) {
    struct Case {
        bool racing, defence;
        bool racingInfo, defenceInfo, normalInfo;
    };
    const Case cases[] = {
        {true, false, true, false, false}, {false, true, false, true, false}, {false, false, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "racing " << c.racing << " defence " << c.defence);
        gm->racingMode = c.racing;
        gm->defenceMode = c.defence;
        // Hiding first makes every case a fresh enable, even when the case before left the screen
        // active.
        obj("Loading")->setActive(false);
        obj("Loading")->setActive(true);
        EXPECT_EQ(shown("Loading/Racing"), c.racingInfo);
        EXPECT_EQ(shown("Loading/Defence"), c.defenceInfo);
        EXPECT_EQ(shown("Loading/Normal"), c.normalInfo);
    }
}

TEST_F(StartupScreens, LoadingScreenWaitsThreeSecondsThenPollsTheLatchEverySecond) {
    gm->isPlaying = true;
    obj("Loading")->setActive(true);
    runSeconds(2.9);
    EXPECT_TRUE(shown("Loading"));
    runSeconds(0.6);  // 3.5 s: the first check found no finished load
    EXPECT_TRUE(shown("Loading"));
    // Raised between two checks: the one at 3 s has passed, so nothing happens until the one at 4
    // s.
    gm->isLoaded = true;
    runSeconds(0.4);  // 3.9 s
    EXPECT_TRUE(shown("Loading"));
    runSeconds(0.3);  // 4.2 s: the next check closes it
    EXPECT_FALSE(shown("Loading"));
    EXPECT_FALSE(gm->isLoaded);
}

TEST_F(StartupScreens, LoadingScreenWithTheLatchAlreadySetClosesAfterThreeSeconds) {
    gm->isPlaying = true;
    gm->isLoaded = true;
    obj("Loading")->setActive(true);
    runSeconds(2.9);
    EXPECT_TRUE(shown("Loading"));
    runSeconds(0.2);
    EXPECT_FALSE(shown("Loading"));
    EXPECT_FALSE(gm->isLoaded);
}

TEST_F(StartupScreens, LoadingScreenWaitsStandStillAtTimeScaleZero) {
    gm->isPlaying = true;
    gm->isLoaded = true;
    obj("Loading")->setActive(true);
    // The wait counts scaled time. These five seconds add nothing to it, so the full three are
    // still to run once the scale is 1 again.
    Time::setTimeScale(0);
    runSeconds(5);
    EXPECT_TRUE(shown("Loading"));
    Time::setTimeScale(1);
    runSeconds(3.1);
    EXPECT_FALSE(shown("Loading"));
}

TEST_F(StartupScreens, LoadingScreenShownAgainStartsAFreshWait) {
    gm->isPlaying = true;
    obj("Loading")->setActive(true);
    runSeconds(2);
    // Hiding must drop the two seconds already waited. If the old wait lived on, it would end one
    // second into the second showing, find the latch up and close the screen before 2.9 s.
    obj("Loading")->setActive(false);
    gm->isLoaded = true;
    obj("Loading")->setActive(true);
    runSeconds(2.9);
    EXPECT_TRUE(shown("Loading"));
    runSeconds(0.2);
    EXPECT_FALSE(shown("Loading"));
}

TEST_F(StartupScreens, LoadingScreenShownOnTheWayBackToTheLobbyClosesAfterThreeSeconds) {
    // The end screen's next step: no play follows, so no load will raise the latch.
    gm->isPlaying = false;
    gm->isLoaded = false;
    obj("Loading")->setActive(true);
    runSeconds(2.9);
    EXPECT_TRUE(shown("Loading"));
    runSeconds(0.2);
    EXPECT_FALSE(shown("Loading"));
    EXPECT_FALSE(gm->isLoaded);
}

}  // namespace
}  // namespace gametest
