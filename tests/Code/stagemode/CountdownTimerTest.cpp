/*
 * Checks the run's countdown: how the time is written, how it starts, stops, pauses and runs out,
 * and which limit a step gets. The Countdown fixture loads the stage scene and enters play before
 * each test, so the timer begins at the first step's 60 s. Tests then set the time or the step by
 * hand, run frames of 0.1 s and compare the remaining time with the text on the HUD. The game
 * manager takes part through playScene() and lobbyScene(), which set the timer up again for a run.
 */
#include "Code/stagemode/CountdownTimer.h"

#include <fmt/format.h>

#include <string>

#include "Code/services/localization/LocalizationManager.h"
#include "StageModeFixture.h"

namespace stagetest {
namespace {

// The part before the colon is whole seconds and is never split into minutes, so 75.5 reads 75:50,
// and 130 keeps its three digits. Hundredths are cut and not rounded: 9.999 reads 09:99.
TEST(CountdownTimerText, WholeSecondsThenHundredthsInSinglePrecision) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // The hundredths come from the float product: 0.29 s reads 29, 1.13 s 13 and 2.01 s 01.
    const Case cases[] = {{0.29f, "00:29"}, {1.13f, "01:13"},  {2.01f, "02:01"},    {0.0f, "00:00"},
                          {75.5f, "75:50"}, {130.25f, "130:25"}, {9.999f, "09:99"}, {59.05f, "59:05"}};
    for (const Case& c : cases) EXPECT_EQ(CountdownTimer::FormatTime(c.seconds), c.shown) << c.seconds;
}

class Countdown : public RunTest {
protected:
    void SetUp() override {
        load();
        gm->playScene();
    }
    std::string shown() { return textAt("Play/Hud/CountdownText"); }
};

TEST_F(Countdown, PlayShowsTheStepsLimitAndTheFirstThrottleCountsItDown) {
    EXPECT_FLOAT_EQ(timer().remainingTime, 60);
    EXPECT_EQ(shown(), "60:00");
    timer().StartCountdown();
    // The countdown's first pass runs inside StartCountdown() and takes nothing off, so the time
    // drops from the next frame on.
    EXPECT_FLOAT_EQ(timer().remainingTime, 60) << "the first pass does not count";
    tw->world.runFrames(5, 0.1);
    timer().StartCountdown();  // every throttle frame calls it again: one countdown only
    tw->world.runFrames(5, 0.1);
    // Ten frames of 0.1 s take off one second. A second countdown started halfway would have taken
    // another half and left 58.5. The tolerance covers the rounding of repeated float subtraction.
    EXPECT_NEAR(timer().remainingTime, 59.0, 1e-4);
    EXPECT_EQ(shown(), "59:00");
}

TEST_F(Countdown, StopKeepsTheTimeAndALaterStartGoesOnFromIt) {
    timer().StartCountdown();
    tw->world.runFrames(10, 0.1);
    timer().StopCountdown();
    // A full second passes while stopped, so a countdown that was still running would show 58
    // here.
    tw->world.runFrames(10, 0.1);
    EXPECT_NEAR(timer().remainingTime, 59.0, 1e-4);
    EXPECT_EQ(shown(), "59:00");
    timer().StartCountdown();
    tw->world.runFrames(10, 0.1);
    EXPECT_NEAR(timer().remainingTime, 58.0, 1e-4);
}

TEST_F(Countdown, APauseStandsItStill) {
    timer().StartCountdown();
    tw->world.runFrames(5, 0.1);
    Time::setTimeScale(0);
    // Two seconds of frames with the time scale at 0 take nothing off, and the countdown stays
    // alive: it goes on without a new start once the scale is back at 1.
    tw->world.runFrames(20, 0.1);
    EXPECT_NEAR(timer().remainingTime, 59.5, 1e-4);
    Time::setTimeScale(1);
    tw->world.runFrames(5, 0.1);
    EXPECT_NEAR(timer().remainingTime, 59.0, 1e-4);
}

TEST_F(Countdown, StartingAtZeroRunsOutInTheSameFrameAndRaisesTheEndOnce) {
    int ends = 0;
    timer().OnCountdownEnd.addListener([&] { ++ends; });
    timer().remainingTime = 0;
    timer().StartCountdown();
    // Checked before any frame has run: the first pass finds no time left and raises the event
    // within StartCountdown().
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(shown(), "00:00");
    EXPECT_EQ(textAt("Play/Hud/AlertPanel/Txt"), "Time Over");
    EXPECT_FALSE(timer().isCounting());
    tw->world.runFrames(5, 0.1);
    EXPECT_EQ(ends, 1);
}

TEST_F(Countdown, RunningOutShowsTimeOverInTheLanguageOfThatMoment) {
    timer().remainingTime = 0.25f;
    timer().StartCountdown();
    // Changed after the start, so a text fetched when the countdown began would be in the wrong
    // language at the end.
    LocalizationManager::CurrentLanguage = "de";
    // From 0.25 s two frames leave about 0.05 s, so the end has not come yet. The third frame
    // would go below zero, and the time is held at 0.
    tw->world.runFrames(2, 0.1);
    EXPECT_NE(textAt("Play/Hud/AlertPanel/Txt"), "Zeit abgelaufen");
    tw->world.runFrames(1, 0.1);
    EXPECT_FLOAT_EQ(timer().remainingTime, 0);
    EXPECT_EQ(shown(), "00:00");
    EXPECT_EQ(textAt("Play/Hud/AlertPanel/Txt"), "Zeit abgelaufen");
    // The language is static and outlives the fixture, so it is put back for the tests that
    // follow.
    LocalizationManager::CurrentLanguage = "en";
}

TEST_F(Countdown, ManyStartsOfPlayStillGiveOneCrashHoldPerTimeOut) {
    // With the one in SetUp() this makes eleven starts of play. If each of them subscribed the
    // handler again, the message would be logged once per subscription.
    for (int i = 0; i < 10; ++i) {
        gm->lobbyScene();
        gm->playScene();
    }
    tw->world.log().clear();
    timer().remainingTime = 0;
    timer().StartCountdown();
    EXPECT_EQ(tw->world.log().count("the time ran out with no car in play"), 1u)
        << "the end handler is subscribed once";
}

TEST_F(Countdown, ResetStopsAndGoesBackToTheLimitWithoutTouchingTheDisplaysVisibility) {
    timer().StartCountdown();
    tw->world.runFrames(10, 0.1);
    // Hidden by hand, so the last check can tell whether the reset shows it again. The text is
    // still brought up to date while hidden.
    obj("Play/Hud/CountdownText")->setActive(false);
    timer().ResetCountdown();
    EXPECT_FALSE(timer().isCounting());
    EXPECT_FLOAT_EQ(timer().remainingTime, 60);
    EXPECT_EQ(shown(), "60:00");
    EXPECT_FALSE(obj("Play/Hud/CountdownText")->activeSelf());
}

TEST_F(Countdown, RacingAndDefenceHideTheDisplayAndKeepTheTime) {
    for (bool racing : {true, false}) {
        gm->lobbyScene();
        // A value that is no step's limit, so a reset to the table would be noticed.
        timer().remainingTime = 12.5f;
        gm->racingMode = racing;
        gm->defenceMode = !racing;
        timer().OnSet();
        EXPECT_FALSE(obj("Play/Hud/CountdownText")->activeSelf());
        EXPECT_EQ(shown(), "");
        EXPECT_FLOAT_EQ(timer().remainingTime, 12.5f);
    }
}

TEST_F(Countdown, AStepPastTheTableTakesTheNearestLimitAndWarnsOnce) {
    struct Case {
        int step;
        float limit;
    };
    // The table holds 60, 50 and 40 s for steps 1 to 3.
    const Case cases[] = {{4, 40}, {1000, 40}, {0, 60}, {-2, 60}, {2, 50}};
    // Steps below 1 take the first limit and steps above 3 the last, so 1000 gives 40 and -2 gives
    // 60. Step 2 is the control: it is in the table and must not warn.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        tw->world.log().clear();
        gm->step = c.step;
        // Three resets on the same step must give one warning. The next case has a new step and
        // warns again, as 1000 does right after 4.
        for (int reset = 0; reset < 3; ++reset) timer().ResetCountdown();
        EXPECT_FLOAT_EQ(timer().remainingTime, c.limit);
        EXPECT_EQ(shown(), fmt::format("{}:00", c.limit));
        int warnings = 0;
        for (const auto& line : tw->world.log().lines())
            if (line.level == LogLevel::Warning && line.text.find("no time limit for step") != std::string::npos)
                ++warnings;
        EXPECT_EQ(warnings, c.step >= 1 && c.step <= 3 ? 0 : 1);
    }
}

TEST_F(Countdown, AStoredStepPastTheTableStillGivesTheRunItsTime) {
    gm->lobbyScene();
    // Set between the lobby and play, so the limit is looked up by playScene() with a step that is
    // not in the table.
    gm->step = 4;
    gm->playScene();
    timer().StartCountdown();
    tw->world.runFrames(10, 0.1);
    // The step falls back to the last limit of 40 s, and one second of frames leaves 39. With no
    // limit found the time would be 0, and the first start would end the run.
    EXPECT_NEAR(timer().remainingTime, 39.0, 1e-4) << "the first throttle does not time the run out";
    EXPECT_TRUE(timer().isCounting());
}

TEST_F(Countdown, AddTimeRefreshesTheDisplay) {
    // The countdown is not running and no frame follows, so the new text has to be written by
    // AddTime() itself.
    timer().AddTime(10);
    EXPECT_EQ(shown(), "70:00");
}

}  // namespace
}  // namespace stagetest
